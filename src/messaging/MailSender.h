#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace data {
class IniFile;
}

namespace messaging {

// Plain values: a message, the account it goes out through and the outcome of one send.

struct MailAddress {
    QString name; // display name, any text; may be empty
    QString address;
};

enum class MailPriority { Normal, High };

struct MailMessage {
    MailAddress from;
    std::vector<MailAddress> to;
    QString subject;
    // A body starting with "<html" goes out as HTML, anything else as plain text.
    QString body;
    // Files streamed into base64 parts named after them.
    QStringList attachments;
    MailPriority priority = MailPriority::Normal;
};

struct MailServer {
    QString host;
    int port = 0; // 0 or less: 465 with ssl, 25 without
    QString user;
    QString password;
    bool ssl = false;
    bool authenticate = false;
};

// config.ini, section "email".
struct MailSettings {
    QString caFile;                       // CAArquivo: trusted besides the system store
    QList<int> implicitTlsPorts = {465};  // TLSImplicito: ports spoken with TLS from the start
    int connectTimeoutMs = 2000;          // TempoConexao
    int transferTimeoutMs = 60000;        // TempoEnvio: a stalled server cannot hang a call

    static MailSettings fromIni(const data::IniFile& ini);
};

struct SendResult {
    // Where a failure happened: the message could not be put together (an attachment
    // missing), before the server took the sender (connection, TLS, authentication), or
    // while the server was handed the message.
    enum class Stage { Message, Connection, Delivery };

    bool delivered = false;
    Stage stage = Stage::Connection;
    QString reason;         // the server's own reply when it gave one, else the transport's error
    int smtpCode = 0;       // the last reply code, 0 when none came
    bool permanent = false; // a 5xx reply or a message that can never be built: retrying is useless
};

// Port and transport the account rules give; shared by every sender.
int effectivePort(const MailServer& server);

// Consecutive messages through one account, over one SMTP session where the sender can
// keep it open (it reconnects by itself after a failure). Owned by the caller; must not
// outlive the sender that opened it; closes its session when destroyed.
class MailSession {
public:
    virtual ~MailSession() = default;
    virtual SendResult send(const MailMessage& message) = 0;
};

// Sends one message per call over a session of its own. Implementations are used from one
// thread at a time; a sender holds no state between calls.
class MailSender {
public:
    virtual ~MailSender() = default;
    virtual SendResult send(const MailServer& server, const MailMessage& message) = 0;
    // A session for several messages of one account. By default every message still gets
    // a session of its own.
    virtual std::unique_ptr<MailSession> openSession(const MailServer& server);
};

// Sends one message on a worker thread while the calling thread's event loop keeps running
// (user input held back), so a slow server does not freeze the windows; returns once the
// send is over. The sender is used by the worker only meanwhile.
SendResult sendOffThread(MailSender& sender, const MailServer& server, const MailMessage& message);

// A sender whose sends each run through sendOffThread on another sender: for operations
// that send from the GUI thread. Refers to that sender, which must outlive it.
class OffThreadSender : public MailSender {
public:
    explicit OffThreadSender(MailSender& sender) : m_sender(sender) {}
    SendResult send(const MailServer& server, const MailMessage& message) override
    {
        return sendOffThread(m_sender, server, message);
    }

private:
    MailSender& m_sender;
};

// Whether two accounts can share one session: the same server, login, password and transport.
bool sameAccount(const MailServer& a, const MailServer& b);

} // namespace messaging
