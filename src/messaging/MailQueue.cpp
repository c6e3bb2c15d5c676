/*
 * Reads the pending SERVIDOREMAIL rows, then claims, sends and marks each row in a server
 * transaction of its own. runOnce first lists the pending rows ordered by account. It then claims
 * each row with an UPDATE ... RETURNING that matches only while the row is still pending, builds
 * the message from the returned columns, and sends it over a session reused while consecutive rows
 * share an account. Delivery marks 'S' and clears the pauses. A permanent failure or an
 * unbuildable row marks 'E'. Any other failure rolls the claim back and grows a pause for the row,
 * and for the account when the connection stage failed; the pauses live in the MailQueue object
 * across its passes.
 */
#include "MailQueue.h"

#include "TEmail.h"

#include <db/Connection.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <db/Transaction.h>

#include <QFileInfo>
#include <memory>
#include <optional>

namespace messaging {

namespace {

// The claim writes 'N', which still matches this condition, so the update only locks the row;
// after a rollback, or when the transaction is dropped, the row is as pending as before.
const QString pendingCondition = QStringLiteral("(ENVIADO IS NULL OR ENVIADO = '' OR ENVIADO = 'N')");

// Another sender holds the row (or held it when this transaction looked at it).
bool heldByAnother(const db::DbError& e)
{
    // The DbError codes runOnce takes as a row held by another sender: it rolls back and counts
    // the row skipped. Any other error is rethrown out of the pass. The middle code is matched
    // with hasCode, the other two only as code().
    return e.code() == 335544345 || e.hasCode(335544878) || e.code() == 335544336;
}

struct Row {
    qint64 indice = 0;
    MailServer server;
    QString from, fromName, to, subject, body, anexo;
};

// Empty or not above zero: the default port of the SSL choice.
int storedPort(const db::Statement& st, int column)
{
    // A null PORTA becomes 0, which effectivePort, like any stored value of 0 or below, turns into
    // 465 with ssl or 25 without.
    return st.isNull(column) ? 0 : static_cast<int>(st.asInt64(column));
}

QString accountKey(const MailServer& s)
{
    // Key of m_accountPauses: lower-cased host, effective port and, only with authentication, the
    // user. For example, host "SMTP.X.COM", port 0, ssl on, authenticated user "a" gives
    // "smtp.x.com|465|a". The password and the ssl flag are not part of it, unlike in sameAccount.
    return s.host.toLower() + u'|' + QString::number(effectivePort(s)) + u'|' + (s.authenticate ? s.user : QString());
}

QString rowKey(qint64 indice)
{
    // m_rowPauses is keyed by the row's INDICE as text.
    return QString::number(indice);
}

// The row's fields as the claim returns them, in readRow's order.
const QString rowColumns = QStringLiteral("SMTP, PORTA, EMAILENVIO, SENHA, NOMEENVIO, AUTENTICACAO, SSL, ASSUNTO, EMAILDESTINO, MENSAGEM, "
                                          "USUARIO, ANEXO");

// The row as the claiming update left it.
Row readRow(const db::Statement& st, qint64 indice)
{
    Row r;
    r.indice = indice;
    r.server.host = st.asString(0).trimmed();
    r.server.port = storedPort(st, 1);
    r.from = st.asString(2).trimmed();
    // Password and user are kept as stored, untrimmed.
    r.server.password = st.asString(3);
    r.fromName = st.asString(4).trimmed();
    // Only "S", trimmed and in any case, turns authentication or SSL on; any other value, null
    // included, leaves it off.
    r.server.authenticate = st.asString(5).trimmed().toUpper() == u"S";
    r.server.ssl = st.asString(6).trimmed().toUpper() == u"S";
    r.subject = st.asString(7);
    r.to = st.asString(8);
    r.body = st.asString(9);
    r.server.user = st.asString(10);
    r.anexo = st.asString(11).trimmed();
    return r;
}

// The message of a row, or the reason it can never be sent.
std::optional<MailMessage> buildMessage(const Row& r, QString& refusal)
{
    MailMessage m;
    try {
        m.to = parseAddressList(r.to);
        if (r.from.isEmpty() || parseAddressList(r.from).size() != 1)
            throw MailError(QStringLiteral("Endereço de e-mail inválido: ") + r.from);
    } catch (const MailError& e) {
        refusal = e.text();
        return std::nullopt;
    }
    if (r.server.host.isEmpty()) {
        refusal = QStringLiteral("O host não foi informado");
        return std::nullopt;
    }
    m.from = MailAddress{r.fromName, r.from};
    QString subject = r.subject;
    // "\r\n" is replaced first so that it becomes one space rather than two.
    m.subject = subject.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    m.body = r.body;
    // Only the path's presence matters here; whether the file can be read is left to the sender's
    // result.
    if (!r.anexo.isEmpty())
        m.attachments = {r.anexo};
    return m;
}

// The statements of one pass, prepared once for all its rows.
struct PassStatements {
    // claim locks the row and returns rowColumns only while it is still pending; sent and refused
    // mark it 'S' with DATA, or 'E'.
    db::Statement claim, sent, refused;
    explicit PassStatements(db::Transaction& tr)
        : claim(tr, QStringLiteral("UPDATE SERVIDOREMAIL SET ENVIADO = 'N' WHERE INDICE = :INDICE AND ") + pendingCondition +
                        QStringLiteral(" RETURNING ") + rowColumns),
          sent(tr, QStringLiteral("UPDATE SERVIDOREMAIL SET ENVIADO = 'S', DATA = CURRENT_TIMESTAMP WHERE INDICE = :INDICE")),
          refused(tr, QStringLiteral("UPDATE SERVIDOREMAIL SET ENVIADO = 'E' WHERE INDICE = :INDICE"))
    {
    }
    // Runs inside the row's claim transaction, and the caller commits, so the mark and the release
    // of the claim land together.
    void mark(qint64 indice, bool delivered)
    {
        db::Statement& st = delivered ? sent : refused;
        st.setParam(QStringLiteral("INDICE"), indice);
        st.execute();
    }
};

} // namespace

QueueState queueState(const QString& enviado)
{
    const QString v = enviado.trimmed().toUpper();
    if (v == u"S")
        return QueueState::Sent;
    if (v.isEmpty() || v == u"N")
        return QueueState::Pending;
    // Any value other than empty, "N" or "S" counts as Refused, not only "E".
    return QueueState::Refused;
}

QString queueStateText(QueueState state)
{
    switch (state) {
    case QueueState::Sent:
        return QStringLiteral("enviado");
    case QueueState::Refused:
        return QStringLiteral("recusado");
    case QueueState::Pending:
        break;
    }
    // Pending breaks out to this return, which also covers a value outside the enum.
    return QStringLiteral("pendente");
}

// Every row in INDICE order, with a trimmed addressee, the subject and the state; no account
// columns are read.
std::vector<QueueEntry> listQueue(db::Connection& connection)
{
    db::Transaction tr(connection, db::TransactionOptions{db::Isolation::ReadCommitted, true, false, true, {}});
    db::Statement st(tr, QStringLiteral("SELECT INDICE, EMAILDESTINO, ASSUNTO, ENVIADO FROM SERVIDOREMAIL ORDER BY INDICE"));
    st.open();
    std::vector<QueueEntry> out;
    while (st.fetch())
        out.push_back(QueueEntry{st.asInt64(0), st.asString(1).trimmed(), st.asString(2), queueState(st.asString(3))});
    tr.commit();
    return out;
}

MailQueue::MailQueue(db::Connection& connection, MailSender& sender, Options options)
    : m_connection(connection), m_sender(sender), m_options(std::move(options))
{
}

// Doubles firstPause once per earlier failure, stopping at longestPause. With 30 s and 1800 s,
// failures 1, 2 and 3 give 30, 60 and 120 s. The seventh failure reaches 1920 and is capped to
// 1800. The early stop keeps the doubling from overflowing.
void MailQueue::pauseAfterFailure(Pause& pause)
{
    ++pause.failures;
    auto length = m_options.firstPause;
    for (int i = 1; i < pause.failures && length < m_options.longestPause; ++i)
        length *= 2;
    pause.until = m_options.now() + std::min(length, m_options.longestPause);
}

// A key with no entry, or a pause already over, is not waiting. Ended entries keep their failure
// count until a delivery removes them, so the next failure pauses longer.
bool MailQueue::waiting(const QHash<QString, Pause>& pauses, const QString& key) const
{
    const auto it = pauses.constFind(key);
    return it != pauses.constEnd() && m_options.now() < it->until;
}

MailQueue::PassResult MailQueue::runOnce()
{
    // The pending rows, an account's together so they share a session.
    struct Pending {
        qint64 indice;
        QString account;
    };
    std::vector<Pending> pending;
    {
        db::Transaction tr(m_connection, db::TransactionOptions{db::Isolation::ReadCommitted, true, false, true, {}});
        // Ordering by SMTP, PORTA and USUARIO brings an account's rows together so the session
        // opened below can be reused.
        db::Statement st(tr, QStringLiteral("SELECT INDICE, SMTP, PORTA, SSL, AUTENTICACAO, USUARIO FROM SERVIDOREMAIL WHERE ") +
                                 pendingCondition + QStringLiteral(" ORDER BY SMTP, PORTA, USUARIO, INDICE"));
        st.open();
        while (st.fetch()) {
            MailServer s;
            s.host = st.asString(1).trimmed();
            s.port = storedPort(st, 2);
            s.ssl = st.asString(3).trimmed().toUpper() == u"S";
            s.authenticate = st.asString(4).trimmed().toUpper() == u"S";
            s.user = st.asString(5);
            // Only the key is kept; the row's data is read again by the claim, under the lock,
            // since it may change meanwhile.
            pending.push_back(Pending{st.asInt64(0), accountKey(s)});
        }
        tr.commit();
    }

    PassResult result;
    std::unique_ptr<MailSession> session;
    MailServer sessionServer;
    const auto report = [&](qint64 indice, QueueOutcome::Kind kind, const QString& reason) {
        if (kind == QueueOutcome::Kind::Sent)
            ++result.sent;
        else if (kind == QueueOutcome::Kind::Refused)
            ++result.refused;
        else
            ++result.retry;
        if (m_options.report)
            m_options.report(QueueOutcome{indice, kind, reason});
    };

    // With nothing pending, no claim transaction or statements are made.
    if (pending.empty())
        return result;
    // One transaction object for the pass: each row's claim still gets a server transaction
    // of its own, started on first use after the previous row's commit or rollback, while
    // the statements stay prepared.
    db::Transaction claim(m_connection, db::TransactionOptions{});
    PassStatements sql(claim);
    // The statements are prepared, and this rollback ends the server transaction used for
    // preparing before any row is claimed.
    claim.rollback();
    for (const Pending& p : pending) {
        // Stop is checked only between rows; a send already started runs to its result.
        if (m_options.stopRequested && m_options.stopRequested())
            break;
        // A paused row or account is skipped without a claim, so the database is not touched for
        // it until the pause ends.
        if (waiting(m_accountPauses, p.account) || waiting(m_rowPauses, rowKey(p.indice))) {
            ++result.skipped;
            continue;
        }
        try {
            sql.claim.setParam(QStringLiteral("INDICE"), p.indice);
            sql.claim.execute();
            if (sql.claim.rowsAffected() == 0) { // sent or refused since the list was read
                claim.rollback();
                ++result.skipped;
                continue;
            }
        } catch (const db::DbError& e) {
            if (!heldByAnother(e))
                throw;
            // The rollback ends this row's failed transaction, so the next claim starts a new one.
            claim.rollback();
            ++result.skipped;
            continue;
        }

        const Row row = readRow(sql.claim, p.indice);
        QString refusal;
        const std::optional<MailMessage> message = buildMessage(row, refusal);
        // An unbuildable row is marked 'E' and committed at once; no session is opened for it.
        if (!message) {
            sql.mark(p.indice, false);
            claim.commit();
            report(p.indice, QueueOutcome::Kind::Refused, refusal);
            continue;
        }
        // The session is reused while consecutive rows are the same account by sameAccount;
        // otherwise the old one is closed before the new one opens.
        if (!session || !sameAccount(sessionServer, row.server)) {
            session.reset();
            session = m_sender.openSession(row.server);
            sessionServer = row.server;
        }
        const SendResult sent = session->send(*message);
        // Delivery clears both the row's and the account's pauses, so a later failure starts again
        // from firstPause.
        if (sent.delivered) {
            sql.mark(p.indice, true);
            claim.commit();
            m_rowPauses.remove(rowKey(p.indice));
            m_accountPauses.remove(p.account);
            report(p.indice, QueueOutcome::Kind::Sent, {});
        } else if (sent.permanent) {
            sql.mark(p.indice, false);
            claim.commit();
            report(p.indice, QueueOutcome::Kind::Refused, sent.reason);
        } else {
            // The rollback returns the row to pending for a later pass.
            claim.rollback();
            // A server that cannot be reached waits as a whole; a message it would not take
            // now waits alone.
            if (sent.stage == SendResult::Stage::Connection)
                pauseAfterFailure(m_accountPauses[p.account]);
            // The row's pause grows on every transient failure, the account's only at the
            // Connection stage. An unreachable server then makes all rows with this key skip until
            // its pause ends.
            pauseAfterFailure(m_rowPauses[rowKey(p.indice)]);
            // Dropped after any transient failure so the next row opens a fresh session.
            session.reset();
            report(p.indice, QueueOutcome::Kind::Retry, sent.reason);
        }
    }
    return result;
}

} // namespace messaging
