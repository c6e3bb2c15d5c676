/*
 * Shared helpers for senders: the default port, running one send on a worker thread while the
 * caller's Qt event loop runs, the default session that sends each message on its own, the account
 * comparison that decides session reuse, and reading the "email" section of the ini file.
 */
#include "MailSender.h"

#include "data/IniFile.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <exception>
#include <thread>

namespace messaging {

int effectivePort(const MailServer& server)
{
    if (server.port > 0)
        return server.port;
    // For example, port 0 with ssl gives 465, without ssl 25, and port 587 stays 587.
    return server.ssl ? 465 : 25;
}

SendResult sendOffThread(MailSender& sender, const MailServer& server, const MailMessage& message)
{
    SendResult result;
    QEventLoop wait;
    std::thread worker([&] {
        try {
            result = sender.send(server, message);
        } catch (const std::exception& e) {
            result.stage = SendResult::Stage::Message;
            result.reason = QString::fromUtf8(e.what());
        }
        // quit is posted to the loop, so it takes effect even when the send ends before exec
        // starts.
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    });
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // join only after exec returns, so result and wait, captured by reference, outlive the worker.
    worker.join();
    return result;
}

namespace {

// Default session: each message goes through sender.send with the stored server, so each still
// gets a connection of its own.
class OneByOne : public MailSession {
public:
    OneByOne(MailSender& sender, MailServer server) : m_sender(sender), m_server(std::move(server)) {}
    SendResult send(const MailMessage& message) override { return m_sender.send(m_server, message); }

private:
    MailSender& m_sender;
    MailServer m_server;
};

} // namespace

std::unique_ptr<MailSession> MailSender::openSession(const MailServer& server)
{
    return std::make_unique<OneByOne>(*this, server);
}

bool sameAccount(const MailServer& a, const MailServer& b)
{
    // Passwords are compared only when authenticating; unauthenticated accounts match on host,
    // effective port and ssl.
    return a.host.compare(b.host, Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b) && a.ssl == b.ssl &&
           a.authenticate == b.authenticate && (!a.authenticate || (a.user == b.user && a.password == b.password));
}

MailSettings MailSettings::fromIni(const data::IniFile& ini)
{
    const QString section = QStringLiteral("email");
    MailSettings s;
    s.caFile = ini.value(section, QStringLiteral("CAArquivo")).trimmed();
    const QString ports = ini.value(section, QStringLiteral("TLSImplicito")).trimmed();
    // A TLSImplicito value with no valid port yields an empty list that replaces the default
    // {465}; an absent or blank value keeps the default.
    if (!ports.isEmpty()) {
        QList<int> parsed;
        for (const QString& p : ports.split(QRegularExpression(QStringLiteral("[,; ]+")), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int port = p.toInt(&ok);
            if (ok && port > 0 && port <= 65535)
                parsed.append(port);
        }
        s.implicitTlsPorts = parsed;
    }
    const auto millis = [&](const QString& key, int fallback) {
        bool ok = false;
        const int v = ini.value(section, key).trimmed().toInt(&ok);
        // A non-numeric, zero or negative value keeps the default timeout.
        return ok && v > 0 ? v : fallback;
    };
    s.connectTimeoutMs = millis(QStringLiteral("TempoConexao"), s.connectTimeoutMs);
    s.transferTimeoutMs = millis(QStringLiteral("TempoEnvio"), s.transferTimeoutMs);
    return s;
}

} // namespace messaging
