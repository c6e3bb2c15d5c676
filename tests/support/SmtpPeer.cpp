/*
 * Runs a Python SMTP server as a child process for mail tests and reads back what it recorded.
 * TestCertificates::get builds a CA and two server certificates with the openssl command on its
 * first call. They go into a temporary folder that lives until the program ends. The SmtpPeer
 * constructor turns Options into command-line switches and waits for the server's READY line to
 * learn its port. The destructor closes the child's stdin and waits for it to end. The accessors
 * share only the peer's folder: the numbered message files, auth.log, connections.log and the
 * holding and release marker files.
 */
#include "SmtpPeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <stdexcept>

namespace testsupport {

namespace {

void run(const QString& program, const QStringList& args, const QString& dir)
{
    // Runs one tool to completion with stdout and stderr merged, so a failure message carries
    // both. After 30 s the tool is killed and reaped before this throws.
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(5000);
        throw std::runtime_error("timed out: " + program.toStdString());
    }
    // A crash or a nonzero exit code throws with the whole command line followed by the tool's
    // output.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QLatin1String(": ") +
                                  QString::fromLocal8Bit(p.readAll())).toStdString());
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    // A short write counts as a failure, as does a failed open.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// A key and a certificate for names, signed by the CA in dir.
void serverCertificate(const QString& dir, const QString& base, const QByteArray& altNames)
{
    // The extension file makes a non-CA server certificate whose subjectAltName lists the given
    // names. The "wrong" certificate names only wrong.example, so it matches neither localhost nor
    // 127.0.0.1.
    writeFile(QDir(dir).filePath(base + QStringLiteral(".ext")),
              "subjectAltName=" + altNames + "\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                                            "extendedKeyUsage=serverAuth\n");
    // First a new P-256 key with no passphrase and a signing request, then the CA signs it for two
    // days. Both steps run in dir, so the relative names ca.pem and ca.key resolve there.
    run(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), base + QStringLiteral(".key"),
         QStringLiteral("-out"), base + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=") + base},
        dir);
    run(QStringLiteral("openssl"),
        {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), base + QStringLiteral(".csr"), QStringLiteral("-CA"),
         QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-out"), base + QStringLiteral(".pem"), QStringLiteral("-extfile"),
         base + QStringLiteral(".ext")},
        dir);
}

QString python()
{
    // Debian's interpreter is the one that sees python3-aiosmtpd.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

} // namespace

const TestCertificates& TestCertificates::get()
{
    // Both statics are built once per program. dir is declared first, so it is constructed before
    // certs and destroyed after it, and the files stay until exit. If any openssl step throws,
    // certs is left uninitialised, and the next call runs the lambda again.
    static QTemporaryDir dir;
    static const TestCertificates certs = [] {
        const QString d = dir.path();
        run(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("ca.key"),
             QStringLiteral("-out"), QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
             QStringLiteral("/CN=Bensat Test CA")},
            d);
        serverCertificate(d, QStringLiteral("localhost"), "DNS:localhost,IP:127.0.0.1");
        serverCertificate(d, QStringLiteral("wrong"), "DNS:wrong.example");
        const QDir q(d);
        return TestCertificates{q.filePath(QStringLiteral("ca.pem")), q.filePath(QStringLiteral("localhost.pem")),
                                q.filePath(QStringLiteral("localhost.key")), q.filePath(QStringLiteral("wrong.pem")),
                                q.filePath(QStringLiteral("wrong.key"))};
    }();
    return certs;
}

SmtpPeer::SmtpPeer(const Options& o)
{
    // m_dir is a member constructed before this body runs, so its path is valid here. The first
    // argument is the script the interpreter runs.
    QStringList args{QStringLiteral(BENSAT_SMTP_PEER_SCRIPT), QStringLiteral("--dir"), m_dir.path()};
    // Both tables are indexed by enum value, so their order must match the declarations of Mode
    // and Script. For example, Script::DelayData (3) maps to "delaydata".
    static const char* const modes[] = {"plain", "starttls", "tls"};
    static const char* const scripts[] = {"none", "rcpt550", "data554", "delaydata", "dropdata"};
    args << QStringLiteral("--mode") << QString::fromLatin1(modes[static_cast<int>(o.mode)]);
    args << QStringLiteral("--script") << QString::fromLatin1(scripts[static_cast<int>(o.script)]);
    args << QStringLiteral("--count") << QString::number(o.count);
    args << QStringLiteral("--user") << o.user << QStringLiteral("--password") << o.password;
    if (o.requireAuth)
        args << QStringLiteral("--auth");
    // Only the two TLS modes get a certificate. wrongHost swaps in the pair made for the other
    // host name.
    if (o.mode != Mode::Plain) {
        const TestCertificates& c = TestCertificates::get();
        args << QStringLiteral("--cert") << (o.wrongHost ? c.wrongHostCert : c.cert) << QStringLiteral("--key")
             << (o.wrongHost ? c.wrongHostKey : c.key);
    }
    // Stderr goes to the test's own stderr, which keeps stdout for the READY line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(python(), args);
    // Reads stdout until a whole line arrives or 15 s pass. waitForReadyRead gets only the time
    // left, and a failed wait (a timeout or an exit) ends the loop.
    QDeadlineTimer deadline(15000);
    QByteArray line;
    while (!line.endsWith('\n') && !deadline.hasExpired()) {
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        if (m_process.canReadLine())
            line = m_process.readLine();
    }
    // Any line other than READY, including no line at all, kills and reaps the child before
    // throwing.
    if (!line.startsWith("READY ")) {
        m_process.kill();
        m_process.waitForFinished(5000);
        throw std::runtime_error("the SMTP peer did not start");
    }
    // The port follows the six characters of "READY "; for example, "READY 2525\n" gives 2525.
    m_port = line.mid(6).trimmed().toInt();
}

SmtpPeer::~SmtpPeer()
{
    // Closes the child's stdin first, then allows up to 5 s for it to exit on its own before
    // killing it.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::vector<QJsonObject> SmtpPeer::received() const
{
    std::vector<QJsonObject> out;
    // Messages are read as 1.json, 2.json and so on until the first number with no file, so a gap
    // hides the later ones. A file that does not parse gives an empty object.
    for (int n = 1;; ++n) {
        QFile f(QDir(m_dir.path()).filePath(QStringLiteral("%1.json").arg(n)));
        if (!f.open(QIODevice::ReadOnly))
            break;
        out.push_back(QJsonDocument::fromJson(f.readAll()).object());
    }
    return out;
}

QStringList SmtpPeer::authLog() const
{
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("auth.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // No file means no AUTH command was seen; blank lines are dropped.
    return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int SmtpPeer::connections() const
{
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("connections.log")));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Counts one newline per accepted connection; with no file the count is zero.
    return static_cast<int>(f.readAll().count('\n'));
}

bool SmtpPeer::holding() const
{
    // The marker file exists while the server holds a DATA reply.
    return QFileInfo::exists(QDir(m_dir.path()).filePath(QStringLiteral("holding")));
}

void SmtpPeer::release()
{
    // Writing an empty release file is the signal exchanged with the server to let the held reply
    // go.
    writeFile(QDir(m_dir.path()).filePath(QStringLiteral("release")), {});
}

} // namespace testsupport
