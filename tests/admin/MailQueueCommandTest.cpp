/*
 * Checks that the mail-queue command of the admin executable recovers from being killed in the
 * middle of a send. Five queued SERVIDOREMAIL rows point at an SmtpPeer that uses STARTTLS,
 * requires login and holds back its reply to the first message's data. A first --once run is
 * killed while the peer holds that message. A second --once run must then deliver all five, and
 * --list must show each of them as sent. The config file names the test CA so the TLS certificate
 * can be verified.
 */
#include "support/SmtpPeer.h"
#include "support/TestDb.h"

#include <db/Statement.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using testsupport::SmtpPeer;
using testsupport::TestDb;

namespace {

// The extra flags go last, after the directory, the config and the optional server credentials.
QStringList queueArgs(const admin::Target& target, const QString& config, const QStringList& extra)
{
    QStringList args{QStringLiteral("mail-queue"), QStringLiteral("--dir"), target.dir, QStringLiteral("--config"), config};
    if (!target.server.isEmpty())
        args << QStringLiteral("--server") << target.server << QStringLiteral("--password") << target.password;
    return args + extra;
}

// Fails the test on a nonzero exit code, printing stderr, and returns stdout. A run longer than
// two minutes is killed.
QString runToEnd(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(BENSAT_ADMIN_EXE), args);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        p.kill();
    p.waitForFinished(5000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(Admin, MailQueueKilledWhileTheServerHoldsAMessageSendsEverythingAfterARestart)
{
    TestDb t;
    const admin::Target target = t.suite(false);
    SmtpPeer::Options o;
    o.mode = SmtpPeer::Mode::StartTls;
    o.requireAuth = true;
    o.script = SmtpPeer::Script::DelayData;
    SmtpPeer peer(o);
    constexpr int rows = 5;
    {
        db::Connection c = t.attach(target, QStringLiteral("fatura"));
        db::Transaction tr(c);
        // Subjects "Mensagem 1" to "Mensagem 5" tell the rows apart on the peer's side. Every row
        // uses the peer's port and login settings.
        for (int i = 1; i <= rows; ++i)
            db::Statement::exec(tr,
                                QStringLiteral("INSERT INTO SERVIDOREMAIL (SMTP, PORTA, EMAILENVIO, SENHA, AUTENTICACAO, SSL, ASSUNTO, "
                                               "EMAILDESTINO, MENSAGEM, USUARIO) VALUES ('127.0.0.1', :P, 'arquivo@hospital.com.br', "
                                               "'s3gr3d0', 'S', 'S', :A, 'destino@hospital.com.br', 'Corpo', 'remetente')"),
                                {{QStringLiteral("P"), peer.port()},
                                 {QStringLiteral("A"), QStringLiteral("Mensagem %1").arg(i)}});
        // Committed before any child process starts, so the command's own connection can read the
        // rows.
        tr.commit();
    }
    QTemporaryDir dir;
    const QString config = QDir(dir.path()).filePath(QStringLiteral("config.ini"));
    {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[email]\r\nCAArquivo=" + testsupport::TestCertificates::get().caFile.toUtf8() + "\r\n");
    }

    // The first message's DATA is held by the server; the sender dies waiting for the reply.
    QProcess first;
    first.start(QStringLiteral(BENSAT_ADMIN_EXE), queueArgs(target, config, {QStringLiteral("--once")}));
    ASSERT_TRUE(first.waitForStarted(30000));
    // Polls every 20 ms for up to a minute, and stops early if the child exits by itself. In that
    // case held stays false and the assertion prints the child's stderr.
    QDeadlineTimer deadline(60000);
    while (!peer.holding() && !deadline.hasExpired() && first.state() == QProcess::Running)
        QThread::msleep(20);
    const bool held = peer.holding();
    // The kill comes before the assertion so the child never outlives a failed test.
    first.kill();
    ASSERT_TRUE(held) << first.readAllStandardError().toStdString();
    first.waitForFinished(10000);
    peer.release();

    const QString out = runToEnd(queueArgs(target, config, {QStringLiteral("--once")}));
    EXPECT_TRUE(out.contains(QStringLiteral("%1 enviados").arg(rows))) << out.toStdString();

    // Every message arrived; the one in flight when the sender died may arrive twice (the
    // server kept it, but its acceptance never reached the sender), none other does.
    QHash<QString, int> copies;
    // Counts the copies the peer received for each subject.
    for (const QJsonObject& m : peer.received())
        ++copies[m[QStringLiteral("subject")].toString()];
    ASSERT_EQ(copies.size(), rows);
    int duplicates = 0;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        EXPECT_GE(it.value(), 1) << it.key().toStdString();
        duplicates += it.value() - 1;
    }
    EXPECT_LE(duplicates, 1);
    // Any duplicate must be the message that was in flight. For example, six messages received
    // gives duplicates = 1, so "Mensagem 1" must have 2 copies.
    EXPECT_EQ(copies.value(QStringLiteral("Mensagem 1")), 1 + duplicates);

    const QString listed = runToEnd(queueArgs(target, config, {QStringLiteral("--list")}));
    // One line per queued row: index, destination, subject and status, separated by tabs, in index
    // order.
    const QStringList lines = listed.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), rows);
    EXPECT_EQ(lines[0], QStringLiteral("1\tdestino@hospital.com.br\tMensagem 1\tenviado"));
    for (const QString& line : lines)
        EXPECT_TRUE(line.endsWith(QStringLiteral("\tenviado"))) << line.toStdString();
    // The account password stored in the rows must not appear in the listing.
    EXPECT_FALSE(listed.contains(QStringLiteral("s3gr3d0")));
}
