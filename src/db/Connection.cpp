/*
 * Wraps the Firebird client interfaces for one database attachment. The process-wide master, util
 * and provider interfaces are fetched once. Each call site uses a short-lived Status, and raise
 * turns a failed status into a DbError carrying its arguments and formatted text. Connection owns
 * an Impl that lists its open statements and transactions. Detach, drop and destruction close
 * their cursors, free the statements and roll the transactions back before the attachment goes.
 */
#include "Connection.h"

#include "StatementImpl.h"
#include "Statement.h"

#include <QRegularExpression>
#include <ibase.h>

namespace db {

namespace fb {

Firebird::IMaster* master()
{
    // Initialized once on first call, with the thread-safe static initialization C++ guarantees;
    // every caller shares the pointer.
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider()
{
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

// Each Status takes its own status object from master and disposes it on destruction.
Status::Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}

Status::~Status()
{
    m_status->dispose();
}

void raise(Firebird::IStatus* status)
{
    std::vector<DbError::Arg> args;
    const intptr_t* v = status->getErrors();
    // Each entry is a type tag and one value, except isc_arg_cstring, which is a length followed
    // by a pointer; the walk stops at isc_arg_end.
    while (v && *v != isc_arg_end) {
        DbError::Arg a;
        a.type = static_cast<int>(*v++);
        switch (a.type) {
        case isc_arg_cstring: {
            const auto len = static_cast<size_t>(*v++);
            a.text.assign(reinterpret_cast<const char*>(*v++), len);
            break;
        }
        case isc_arg_string:
        case isc_arg_interpreted:
        case isc_arg_sql_state:
            a.text = reinterpret_cast<const char*>(*v++);
            break;
        default:
            a.number = static_cast<long long>(*v++);
            break;
        }
        args.push_back(std::move(a));
    }
    char buffer[4096];
    util()->formatStatus(buffer, sizeof buffer, status);
    QString message = QString::fromUtf8(buffer).trimmed();
    throw DbError(std::move(args), message);
}

} // namespace fb

// A null transaction selects every statement with an open cursor.
void Connection::Impl::closeCursorsOf(const Transaction::Impl* tr) noexcept
{
    for (Statement::Impl* s : statements)
        if (s->cursor && (!tr || s->tr == tr))
            s->closeCursor();
}

// Cursors close before statements are freed and transactions rolled back; nothing here throws, so
// destructors may call it.
void Connection::Impl::endTransactions() noexcept
{
    closeCursorsOf(nullptr);
    for (Statement::Impl* s : statements)
        s->freeStatement();
    for (Transaction::Impl* t : transactions)
        t->rollbackQuietly();
}

// Back-pointers are cleared so statements and transactions that outlive this Impl no longer reach
// it.
Connection::Impl::~Impl()
{
    endTransactions();
    for (Transaction::Impl* t : transactions)
        t->connection = nullptr;
    for (Statement::Impl* s : statements)
        s->connection = nullptr;
    if (!attachment)
        return;
    fb::Status st;
    attachment->detach(&st);
    if (st.failed()) {
        // The server is gone; free the client's handle all the same.
        st.clear();
        attachment->release();
    }
    attachment = nullptr;
}

// Throws UsageError both for a missing Impl and for one already detached or dropped.
Firebird::IAttachment* attachmentOf(const Connection::Impl* c)
{
    if (!c || !c->attachment)
        throw UsageError(QStringLiteral("Conexão com o banco de dados não está aberta"));
    return c->attachment;
}

namespace {

// User, password and role go in only when non-empty, and the connection charset is always UTF8.
// Create options add the new database's page size, charset, dialect and forced writes. The caller
// disposes the builder.
Firebird::IXpbBuilder* buildDpb(fb::Status& st, const ConnectionParams& p, const CreateOptions* create)
{
    auto* dpb = fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    st.check();
    if (!p.user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&st, isc_dpb_sql_dialect, p.dialect);
    if (create) {
        dpb->insertInt(&st, isc_dpb_page_size, create->pageSize);
        dpb->insertString(&st, isc_dpb_set_db_charset, create->charset.toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_set_db_sql_dialect, p.dialect);
        dpb->insertInt(&st, isc_dpb_force_write, create->forcedWrites ? 1 : 0);
    }
    st.check();
    return dpb;
}

} // namespace

// Impl keeps a pointer back to its Connection; every constructor and move re-points it.
Connection::Connection(std::unique_ptr<Impl> impl) : m_impl(std::move(impl))
{
    m_impl->owner = this;
}

Connection::Connection(Connection&& other) noexcept : m_impl(std::move(other.m_impl))
{
    if (m_impl)
        m_impl->owner = this;
}

// Replacing m_impl destroys the previous Impl, which rolls back its transactions and detaches.
Connection& Connection::operator=(Connection&& other) noexcept
{
    m_impl = std::move(other.m_impl);
    if (m_impl)
        m_impl->owner = this;
    return *this;
}

Connection::Connection() = default;
Connection::~Connection() = default;

Connection Connection::attach(const ConnectionParams& params)
{
    fb::Status st;
    auto* dpb = buildDpb(st, params, nullptr);
    const QByteArray path = params.database.toUtf8();
    auto impl = std::make_unique<Impl>();
    impl->params = params;
    // The builder is disposed before st.check, so it is freed whether or not the attach failed.
    impl->attachment = fb::provider()->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    st.check();
    return Connection(std::move(impl));
}

Connection Connection::create(const ConnectionParams& params, const CreateOptions& options)
{
    fb::Status st;
    auto* dpb = buildDpb(st, params, &options);
    const QByteArray path = params.database.toUtf8();
    auto impl = std::make_unique<Impl>();
    impl->params = params;
    impl->attachment = fb::provider()->createDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    st.check();
    return Connection(std::move(impl));
}

// Opens a throwaway attachment whose parameter block carries the flag, then detaches; a failed
// detach releases the handle before the error is thrown.
void Connection::setForcedWrites(const ConnectionParams& params, bool on)
{
    fb::Status st;
    auto* dpb = buildDpb(st, params, nullptr);
    dpb->insertInt(&st, isc_dpb_force_write, on ? 1 : 0);
    st.check();
    const QByteArray path = params.database.toUtf8();
    Firebird::IAttachment* att = fb::provider()->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    st.check();
    att->detach(&st);
    if (st.failed())
        att->release();
    st.check();
}

bool Connection::isAttached() const
{
    return m_impl && m_impl->attachment;
}

bool Connection::answers() const
{
    if (!isAttached())
        return false;
    fb::Status st;
    m_impl->attachment->ping(&st);
    return !st.failed();
}

void Connection::cancelOperation()
{
    if (!isAttached())
        return;
    fb::Status st;
    // The cancel's own status is dropped, so a failure here goes unreported.
    m_impl->attachment->cancelOperation(&st, fb_cancel_raise);
}

void Connection::detach()
{
    if (!isAttached())
        return;
    // If detach fails, st.check throws and the attachment stays set, though the transactions are
    // already rolled back.
    m_impl->endTransactions();
    fb::Status st;
    m_impl->attachment->detach(&st);
    st.check();
    m_impl->attachment = nullptr;
}

void Connection::dropDatabase()
{
    Firebird::IAttachment* att = attachmentOf(*this);
    m_impl->endTransactions();
    fb::Status st;
    att->dropDatabase(&st);
    st.check();
    // The attachment is forgotten once the drop succeeds.
    m_impl->attachment = nullptr;
}

const ConnectionParams& Connection::params() const
{
    static const ConnectionParams none;
    // A default or moved-from Connection returns a shared default-constructed set of parameters.
    return m_impl ? m_impl->params : none;
}

void Connection::setTraceSink(TraceSink sink)
{
    if (m_impl)
        m_impl->trace = std::move(sink);
}

const TraceSink& Connection::traceSink() const
{
    static const TraceSink none;
    return m_impl ? m_impl->trace : none;
}

int Connection::dialect() const
{
    return params().dialect;
}

long long Connection::generatorValue(Transaction& tr, const QString& generator, long long step)
{
    // The name goes into the statement text, so it must be a plain identifier.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(generator).hasMatch())
        throw UsageError(QStringLiteral("Nome de gerador inválido: '%1'").arg(generator));
    // generatorValue(tr, "GEN_X", 1) runs SELECT GEN_ID(GEN_X, 1) FROM RDB$DATABASE, and column 0
    // of its single row is returned.
    Statement st(tr, QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator).arg(step), ParamStyle::Raw);
    st.open();
    st.fetch();
    const long long value = st.asInt64(0);
    st.close();
    return value;
}

} // namespace db
