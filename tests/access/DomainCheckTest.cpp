/*
 * Tests the domain password check against a real directory server started on loopback for each
 * test. SetUp makes a self-signed certificate with openssl and writes a server config. It seeds
 * one organisation and one user with slapadd, starts slapd on two free ports (one TLS, one plain)
 * and waits until the TLS port accepts connections. Each test copies the fixture's settings and
 * changes only the server, CA file or timeout. They check accepted and refused passwords, the
 * StartTLS upgrade, an untrusted certificate and an unreachable server.
 */
#include <access/DomainCheck.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using acesso::DirectorySettings;

namespace {

// Listening on port 0 makes the OS pick a free loopback port. The listener closes when s leaves
// scope, so slapd can bind the returned port afterwards.
quint16 freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Success needs all three: the process finished within 30 seconds, it exited normally and its exit
// code is 0. Input is written to stdin and the channel closed so a tool reading to end of input,
// like slapadd taking the LDIF, can finish. With empty input nothing is written.
bool run(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(program, args);
    if (!input.isEmpty()) {
        p.write(input);
        p.closeWriteChannel();
    }
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A real directory server on loopback, with a user and a self-signed certificate.
class DirectoryServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString d = dir.path();
        // The mdb backend stores its files in this directory, which the config names, so it must
        // exist before slapadd runs.
        ASSERT_TRUE(QDir().mkpath(d + QStringLiteral("/db")));
        ASSERT_TRUE(run(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                                                    QStringLiteral("-nodes"), QStringLiteral("-keyout"), d + QStringLiteral("/key.pem"),
                                                    QStringLiteral("-out"), d + QStringLiteral("/cert.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                                    QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                                                    QStringLiteral("subjectAltName=IP:127.0.0.1")}));
        QFile conf(d + QStringLiteral("/slapd.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        // Every %1 becomes the temporary directory, so the pid file, certificate, key and database
        // all live there and vanish with it.
        conf.write(QStringLiteral("include /etc/ldap/schema/core.schema\ninclude /etc/ldap/schema/cosine.schema\n"
                                  "include /etc/ldap/schema/inetorgperson.schema\nmodulepath /usr/lib/ldap\nmoduleload back_mdb\n"
                                  "pidfile %1/slapd.pid\nTLSCertificateFile %1/cert.pem\nTLSCertificateKeyFile %1/key.pem\n"
                                  "database mdb\nmaxsize 10485760\nsuffix \"dc=hosp,dc=local\"\nrootdn \"cn=admin,dc=hosp,dc=local\"\n"
                                  "rootpw segredo\ndirectory %1/db\n")
                       .arg(d)
                       .toUtf8());
        conf.close();
        // The base entry comes first because the user entry sits beneath it and needs its parent
        // to exist when loaded.
        const QByteArray ldif = "dn: dc=hosp,dc=local\nobjectClass: dcObject\nobjectClass: organization\no: Hospital\ndc: hosp\n\n"
                                "dn: uid=ana,dc=hosp,dc=local\nobjectClass: inetOrgPerson\ncn: Ana\nsn: Souza\nuid: ana\nuserPassword: senhaDaRede\n";
        // The data is loaded offline, before slapd starts, from the LDIF fed on stdin.
        ASSERT_TRUE(run(QStringLiteral("slapadd"), {QStringLiteral("-f"), conf.fileName()}, ldif));
        ldaps = freePort();
        ldap = freePort();
        // slapd goes to the background, so run returns before the server listens; the loop below
        // covers that gap.
        ASSERT_TRUE(run(QStringLiteral("slapd"), {QStringLiteral("-f"), conf.fileName(), QStringLiteral("-h"),
                                                  QStringLiteral("ldaps://127.0.0.1:%1/ ldap://127.0.0.1:%2/").arg(ldaps).arg(ldap)}));
        // At most 50 rounds of a 100 ms connect attempt plus a 100 ms sleep, about 10 seconds. If
        // the port never opens, SetUp carries on and the tests fail at the check itself.
        for (int i = 0; i < 50; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, ldaps);
            if (probe.waitForConnected(100))
                break;
            QThread::msleep(100);
        }
        settings.server = QStringLiteral("ldaps://127.0.0.1:%1").arg(ldaps);
        // %u is where the typed user name goes, matching the uid entry seeded above.
        settings.bindName = QStringLiteral("uid=%u,dc=hosp,dc=local");
        // The server's own self-signed certificate is the only trust anchor the client is given.
        settings.caFile = d + QStringLiteral("/cert.pem");
    }

    void TearDown() override
    {
        // The pid file exists only if slapd started; without it nothing is killed. QTemporaryDir
        // then removes the directory.
        QFile pid(dir.path() + QStringLiteral("/slapd.pid"));
        if (pid.open(QIODevice::ReadOnly))
            QProcess::execute(QStringLiteral("kill"), {QString::fromLatin1(pid.readAll().trimmed())});
    }

    QTemporaryDir dir;
    quint16 ldaps = 0, ldap = 0;
    DirectorySettings settings;
};

} // namespace

TEST_F(DirectoryServer, TheDomainPasswordIsCheckedOverTls)
{
    struct Case {
        const char* user;
        const char* password;
        bool accepted;
    };
    // A wrong password, an empty one and an unknown user all give false rather than an exception.
    // The empty case matters because an LDAP simple bind with an empty password is an
    // unauthenticated bind that servers may accept.
    const Case cases[] = {{"ana", "senhaDaRede", true}, {"ana", "errada", false}, {"ana", "", false}, {"ninguem", "senhaDaRede", false}};
    for (const Case& c : cases)
        EXPECT_EQ(acesso::ValidaUsuarioDominio(settings, QStringLiteral("HOSP"), QString::fromUtf8(c.user), QString::fromUtf8(c.password)), c.accepted)
            << c.user << " " << c.password;

    // Plain ldap:// upgrades with StartTLS before the password goes.
    DirectorySettings startTls = settings;
    startTls.server = QStringLiteral("ldap://127.0.0.1:%1").arg(ldap);
    EXPECT_TRUE(acesso::ValidaUsuarioDominio(startTls, QStringLiteral("HOSP"), QStringLiteral("ana"), QStringLiteral("senhaDaRede")));

    // A certificate this workstation does not trust is refused like a server that is down.
    DirectorySettings untrusted = settings;
    // The system bundle does not hold the self-signed certificate, so verification fails and the
    // call throws instead of returning false.
    untrusted.caFile = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
    EXPECT_THROW(acesso::ValidaUsuarioDominio(untrusted, QStringLiteral("HOSP"), QStringLiteral("ana"), QStringLiteral("senhaDaRede")),
                 acesso::DirectoryUnavailable);
}

TEST_F(DirectoryServer, AServerThatIsDownIsAnErrorNotAWrongPassword)
{
    DirectorySettings down = settings;
    // freePort returns a port nothing listens on. The short timeout keeps the test quick, and the
    // throw separates a dead server from a wrong password.
    down.server = QStringLiteral("ldaps://127.0.0.1:%1").arg(freePort());
    down.timeoutSeconds = 2;
    EXPECT_THROW(acesso::ValidaUsuarioDominio(down, QStringLiteral("HOSP"), QStringLiteral("ana"), QStringLiteral("senhaDaRede")),
                 acesso::DirectoryUnavailable);
}
