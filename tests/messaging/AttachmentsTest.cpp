/*
 * Checks that attachment specs passed to TEmail reach a loopback SMTP peer as base64 parts
 * carrying the file's name and identical bytes, and that a missing file stops the send. Files
 * writes random bytes into a temporary folder and records each file's SHA-256 under its name. The
 * tests compare that digest with the one the peer reports for every received part. Each send goes
 * through mailtest::Call over a CurlMailSender built for the peer, whose received list grows by
 * one mail per send.
 */
#include "MailTesting.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace messaging;
using testsupport::ScriptedPrompter;
using testsupport::SmtpPeer;

namespace {

// Files of different sizes and bytes, by name, in a folder of their own.
class Files {
public:
    // Writes size random bytes and keys the digest by file name, the same name the peer reports
    // for the part. A short write or an open failure throws.
    QString make(const QString& name, int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& b : bytes)
            b = static_cast<char>(QRandomGenerator::global()->bounded(256));
        const QString path = QDir(m_dir.path()).filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != size)
            throw std::runtime_error("cannot write attachment");
        m_sha[QFileInfo(path).fileName()] = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        return path;
    }
    QString sha(const QString& name) const { return m_sha.value(name); }
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

private:
    QTemporaryDir m_dir;
    QHash<QString, QString> m_sha;
};

TEST(Attachments, ArriveAsBase64PartsNamedAfterTheirFilesWithEqualContent)
{
    Files files;
    const QString a = files.make(QStringLiteral("a.txt"), 10);
    const QString b = files.make(QStringLiteral("b.bin"), 300000);
    QStringList eleven;
    // A list spec starts with '@', followed by paths each ending in ';'.
    QString elevenList = QStringLiteral("@");
    for (int i = 1; i <= 11; ++i) {
        eleven << QStringLiteral("n%1.dat").arg(i);
        elevenList += files.make(eleven.last(), 100 + i) + u';';
    }
    files.make(QStringLiteral("relatório de ação.pdf"), 5000);

    struct Case {
        const char* name;
        QString anexo;
        QStringList expected;
    };
    // Empty names between semicolons are skipped, a blank spec attaches nothing, and of eleven
    // listed files only the first ten are attached.
    const Case cases[] = {
        {"none", QString(), {}},
        {"blank", QStringLiteral("   "), {}},
        {"one path", a, {QStringLiteral("a.txt")}},
        {"list of two", QStringLiteral("@%1;%2;").arg(a, b), {QStringLiteral("a.txt"), QStringLiteral("b.bin")}},
        {"empty names skipped", QStringLiteral("@;%1;;").arg(a), {QStringLiteral("a.txt")}},
        {"eleven names: the first ten", elevenList, eleven.mid(0, 10)},
        {"accented name", files.path(QStringLiteral("relatório de ação.pdf")), {QStringLiteral("relatório de ação.pdf")}},
    };

    SmtpPeer peer(SmtpPeer::Options{});
    CurlMailSender sender = mailtest::senderFor(peer, true, false);
    ScriptedPrompter prompter;
    TEmail email(sender, prompter);
    // The peer keeps every mail, so the count must grow by one per case and back() is the mail
    // just sent.
    std::size_t count = 0;
    for (const Case& c : cases) {
        mailtest::Call call;
        call.port = peer.port();
        call.anexo = c.anexo;
        ASSERT_EQ(call.send(email), QStringLiteral("Email enviado com sucesso!")) << c.name;
        const auto received = peer.received();
        ASSERT_EQ(received.size(), ++count) << c.name;
        const QJsonArray parts = received.back()[QStringLiteral("attachments")].toArray();
        ASSERT_EQ(parts.size(), c.expected.size()) << c.name;
        for (int i = 0; i < parts.size(); ++i) {
            const QJsonObject part = parts[i].toObject();
            EXPECT_EQ(part[QStringLiteral("name")].toString(), c.expected[i]) << c.name;
            EXPECT_EQ(part[QStringLiteral("sha256")].toString(), files.sha(c.expected[i])) << c.name;
            EXPECT_EQ(part[QStringLiteral("encoding")].toString(), QStringLiteral("base64")) << c.name;
        }
    }
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST(Attachments, AMissingFileStopsTheCallBeforeConnecting)
{
    Files files;
    const QString a = files.make(QStringLiteral("a.txt"), 10);
    const QString missing = files.path(QStringLiteral("sumiu.pdf"));
    SmtpPeer peer(SmtpPeer::Options{});
    CurlMailSender sender = mailtest::senderFor(peer, true, false);
    ScriptedPrompter prompter;
    TEmail email(sender, prompter);
    mailtest::Call call;
    call.port = peer.port();
    call.anexo = QStringLiteral("@%1;%2;").arg(a, missing);
    // TEmail must throw MailError naming the missing path before connecting, which is why the peer
    // receives nothing.
    try {
        call.send(email);
        ADD_FAILURE() << "sent without its attachment";
    } catch (const MailError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Anexo não encontrado: ") + missing);
    }
    EXPECT_TRUE(peer.received().empty());

    // The sender itself refuses too, for callers that bypass TEmail.
    MailMessage m;
    m.from.address = call.from;
    m.to = {MailAddress{{}, call.to}};
    m.subject = call.subject;
    m.attachments = {missing};
    // Without TEmail, the sender reports the failure at the message stage as permanent, and
    // nothing is delivered.
    const SendResult r = sender.send(MailServer{QStringLiteral("127.0.0.1"), peer.port()}, m);
    EXPECT_FALSE(r.delivered);
    EXPECT_EQ(r.stage, SendResult::Stage::Message);
    EXPECT_TRUE(r.permanent);
    EXPECT_TRUE(peer.received().empty());
}

} // namespace
