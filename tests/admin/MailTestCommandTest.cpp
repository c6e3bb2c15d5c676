/*
 * Runs the admin executable's mail-test command for user 1, whose SMTP settings in USUARIOS are
 * pointed at a local SmtpPeer that requires STARTTLS and login, and checks delivery and error
 * text. The test rewrites those settings between runs. A good password with a config trusting the
 * test CA succeeds with both attachments. A wrong password fails with the server's 535 reply. A
 * config without the CA fails and no second message reaches the peer.
 */
#include "support/SmtpPeer.h"
#include "support/TestDb.h"

#include <db/Statement.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::SmtpPeer;
using testsupport::TestDb;

namespace {

// exit is -1 when the process did not end normally, as when it crashed or was killed.
struct MailRun {
    int exit = -1;
    QString out, err;
};

// args is taken by value, so the caller's list is not changed. The subcommand is prepended, the
// directory and optional server are appended, and the timeout is one minute.
MailRun mailTest(const admin::Target& target, QStringList args)
{
    args.prepend(QStringLiteral("mail-test"));
    args << QStringLiteral("--dir") << target.dir;
    if (!target.server.isEmpty())
        args << QStringLiteral("--server") << target.server << QStringLiteral("--password") << target.password;
    QProcess p;
    p.start(QStringLiteral(BENSAT_ADMIN_EXE), args);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        p.kill();
    p.waitForFinished(5000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// ASSERT_TRUE inside this void helper only returns from the helper, so the test goes on after a
// failed open.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(Admin, MailTestSendsThroughTheUsersAccountAndSaysWhyItCouldNot)
{
    TestDb t;
    const admin::Target target = t.suite(true);
    SmtpPeer::Options o;
    o.mode = SmtpPeer::Mode::StartTls;
    o.requireAuth = true;
    SmtpPeer peer(o);

    // Points every SMTP column of user 1 at the peer, with authentication and SSL flags on, and
    // varies only the password. The commit lets the next child process read the change.
    const auto account = [&](const QString& password) {
        db::Connection c = t.attach(target, QStringLiteral("fatura"));
        db::Transaction tr(c);
        db::Statement::exec(tr,
                            QStringLiteral("UPDATE USUARIOS SET SMTP = :SMTP, SMTPUSERID = :U, SMTPSENHA = :S, EMAIL = :E, "
                                           "PORTAEMAIL = :P, EMAILAUTENTIC = 'S', EMAILSSL = 'S' WHERE CODIGO = 1"),
                            {{QStringLiteral("SMTP"), QStringLiteral("127.0.0.1")}, {QStringLiteral("U"), o.user},
                             {QStringLiteral("S"), password}, {QStringLiteral("E"), QStringLiteral("admin@hospital.com.br")},
                             {QStringLiteral("P"), peer.port()}});
        tr.commit();
    };
    QTemporaryDir dir;
    const QString trusting = QDir(dir.path()).filePath(QStringLiteral("config.ini"));
    writeFile(trusting, "[email]\r\nCAArquivo=" + testsupport::TestCertificates::get().caFile.toUtf8() + "\r\n");
    const QString plainConfig = QDir(dir.path()).filePath(QStringLiteral("vazio.ini"));
    writeFile(plainConfig, "[email]\r\n");
    // A non-ASCII attachment name tests that the name survives encoding, and the second file is
    // 20000 bytes long.
    const QString a = QDir(dir.path()).filePath(QStringLiteral("inventário.txt"));
    const QString b = QDir(dir.path()).filePath(QStringLiteral("termo.pdf"));
    writeFile(a, "bens do setor\n");
    writeFile(b, QByteArray(20000, '\x7f'));
    const QStringList send{QStringLiteral("1"), QStringLiteral("--to"), QStringLiteral("novo@hospital.com.br"),
                           QStringLiteral("--anexo"), a, QStringLiteral("--anexo"), b};

    account(QStringLiteral("s3gr3d0"));
    MailRun r = mailTest(target, send + QStringList{QStringLiteral("--config"), trusting});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("Email enviado com sucesso!"));
    // Exactly one message, carrying both attachments with the first name intact.
    ASSERT_EQ(peer.received().size(), 1u);
    const QJsonArray parts = peer.received()[0][QStringLiteral("attachments")].toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("inventário.txt"));

    account(QStringLiteral("errada"));
    r = mailTest(target, send + QStringList{QStringLiteral("--config"), trusting});
    // The wrong password gives exit 1 and the server's 535 code, and the password itself is not
    // echoed anywhere.
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Erro na conexão ou autenticação: 535"))) << r.err.toStdString();
    EXPECT_FALSE((r.out + r.err).contains(QStringLiteral("errada")));

    account(QStringLiteral("s3gr3d0"));
    // The config without CAArquivo makes the run fail. The peer still holds only the first
    // message, and its auth log has no entry containing "clear".
    r = mailTest(target, send + QStringList{QStringLiteral("--config"), plainConfig});
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Erro na conexão ou autenticação: "))) << r.err.toStdString();
    EXPECT_EQ(peer.received().size(), 1u);
    EXPECT_FALSE(peer.authLog().contains(QStringLiteral("clear")));
}
