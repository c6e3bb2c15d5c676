#pragma once

#include "MailSender.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace messaging {

// The state of a queue row as ENVIADO keeps it.
enum class QueueState { Pending, Sent, Refused };
QueueState queueState(const QString& enviado);
QString queueStateText(QueueState state); // "pendente", "enviado", "recusado"

// One row as `bensat-admin mail-queue --list` shows it: no account data.
struct QueueEntry {
    qint64 indice = 0;
    QString addressee;
    QString subject;
    QueueState state = QueueState::Pending;
};
std::vector<QueueEntry> listQueue(db::Connection& connection);

// What happened to one row in a pass.
struct QueueOutcome {
    qint64 indice = 0;
    enum class Kind { Sent, Refused, Retry } kind = Kind::Retry;
    QString reason; // the server's or the transport's, never a password
};

// Sends the rows of SERVIDOREMAIL that are pending (ENVIADO empty or "N"). Each row is
// claimed by an update in a no-wait transaction of its own, held while the message goes
// out: another sender meets the lock and passes the row by, and if this process dies the
// server drops the claim with the transaction. The row becomes "S" with the server's time
// in DATA only once the server accepted the message; "E" when the server refused it for
// good (5xx) or it cannot be built (unreadable attachment, bad address); anything else
// leaves it pending, tried again after a growing pause. Rows of one account go out over
// one session.
// Uses a connection (its own attachment, not shared with another thread) and a sender that
// both outlive it; one pass at a time.
class MailQueue {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    struct Options {
        std::chrono::seconds firstPause{30};
        std::chrono::seconds longestPause{1800};
        Clock now = [] { return std::chrono::steady_clock::now(); };
        std::function<bool()> stopRequested; // checked between rows
        std::function<void(const QueueOutcome&)> report;
    };
    struct PassResult {
        int sent = 0;
        int refused = 0;
        int retry = 0;   // failed now, pending still
        int skipped = 0; // claimed by another sender, or waiting for its pause
    };

    MailQueue(db::Connection& connection, MailSender& sender, Options options);
    MailQueue(db::Connection& connection, MailSender& sender) : MailQueue(connection, sender, Options()) {}

    PassResult runOnce();

private:
    struct Pause {
        int failures = 0;
        std::chrono::steady_clock::time_point until;
    };
    void pauseAfterFailure(Pause& pause);
    bool waiting(const QHash<QString, Pause>& pauses, const QString& key) const;

    db::Connection& m_connection;
    MailSender& m_sender;
    Options m_options;
    QHash<QString, Pause> m_rowPauses;     // by row
    QHash<QString, Pause> m_accountPauses; // by server and login: a server that is down
};

} // namespace messaging
