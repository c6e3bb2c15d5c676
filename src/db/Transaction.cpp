/*
 * Starts Firebird transactions lazily from TransactionOptions and ends them with commit or
 * rollback, reporting each step to the connection's trace sink. The Impl registers itself with its
 * connection, and before a full commit or rollback the connection's closeCursorsOf closes
 * statement cursors on that handle. The retaining variants keep both the handle and the cursors.
 * Statements kept by prepared() are destroyed before the destructor's silent rollback.
 */
#include "Transaction.h"

#include "Internal.h"

#include <ibase.h>
#include <vector>

namespace db {

// Returns the existing handle, or builds a parameter block and starts a transaction. The block
// sets read or write access, read committed (with or without record versions) or else concurrency,
// wait or no wait, and then a protected write lock for each reserved table. Defaults give
// version3, write, read_committed, rec_version, nowait.
Firebird::ITransaction* Transaction::Impl::active()
{
    if (handle)
        return handle;
    std::vector<unsigned char> tpb{isc_tpb_version3, isc_tpb_write};
    if (options.readOnly)
        tpb[1] = isc_tpb_read;
    if (options.isolation == Isolation::ReadCommitted) {
        tpb.push_back(isc_tpb_read_committed);
        tpb.push_back(options.recordVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
    } else {
        tpb.push_back(isc_tpb_concurrency);
    }
    tpb.push_back(options.wait ? isc_tpb_wait : isc_tpb_nowait);
    for (const QString& table : options.reserveForWrite) {
        // Table names are upper-cased and written as a one-byte length followed by the name's
        // bytes.
        const QByteArray name = table.toUpper().toUtf8();
        tpb.push_back(isc_tpb_lock_write);
        tpb.push_back(static_cast<unsigned char>(name.size()));
        tpb.insert(tpb.end(), name.begin(), name.end());
        tpb.push_back(isc_tpb_protected);
    }
    fb::Status st;
    handle = attachmentOf(connection)->startTransaction(&st, static_cast<unsigned>(tpb.size()), tpb.data());
    st.check();
    traceEvent(QStringLiteral("start transaction"));
    return handle;
}

void Transaction::Impl::traceEvent(const QString& what) const
{
    if (connection && connection->trace)
        connection->trace({TraceKind::Transaction, what, {}, 0});
}

// Never throws, for use in the destructor; a failed rollback only releases the reference, and the
// handle is nulled either way.
void Transaction::Impl::rollbackQuietly() noexcept
{
    if (!handle)
        return;
    if (connection)
        connection->closeCursorsOf(this);
    fb::Status st;
    handle->rollback(&st);
    if (st.failed())
        handle->release();
    handle = nullptr;
}

Transaction::Impl::~Impl()
{
    // Kept statements go first, while the connection and handle still exist, so each frees its
    // server statement before the rollback.
    kept.clear();
    rollbackQuietly();
    if (connection)
        std::erase(connection->transactions, this);
}

Transaction::Transaction(Connection& connection, TransactionOptions options) : m_impl(std::make_unique<Impl>())
{
    if (!connection.impl())
        throw UsageError(QStringLiteral("Conexão com o banco de dados não está aberta"));
    m_impl->owner = this;
    m_impl->connection = connection.impl();
    m_impl->options = options;
    m_impl->connection->transactions.push_back(m_impl.get());
}

Transaction::Transaction(Transaction&& other) noexcept : m_impl(std::move(other.m_impl))
{
    // owner is repointed so Statement::transaction reaches the moved-to object.
    if (m_impl)
        m_impl->owner = this;
}

Transaction& Transaction::operator=(Transaction&& other) noexcept
{
    m_impl = std::move(other.m_impl);
    if (m_impl)
        m_impl->owner = this;
    return *this;
}
Transaction::~Transaction() = default;

void Transaction::start()
{
    m_impl->active();
}

Statement& Transaction::prepared(const QString& sql)
{
    // operator[] inserts an empty pointer for a new text, so the map holds one statement per exact
    // text.
    std::unique_ptr<Statement>& st = m_impl->kept[sql];
    if (!st)
        st = std::make_unique<Statement>(*this, sql);
    else if (st->isOpen())
        st->close();
    return *st;
}

bool Transaction::isActive() const
{
    return m_impl && m_impl->handle;
}

void Transaction::commit()
{
    // Does nothing when the transaction never started. The handle is nulled only after a
    // successful commit, so after a failure the destructor still rolls back.
    if (!m_impl->handle)
        return;
    m_impl->connection->closeCursorsOf(m_impl.get());
    fb::Status st;
    m_impl->handle->commit(&st);
    st.check();
    m_impl->handle = nullptr;
    m_impl->traceEvent(QStringLiteral("commit"));
}

void Transaction::commitRetaining()
{
    if (!m_impl->handle)
        return;
    fb::Status st;
    m_impl->handle->commitRetaining(&st);
    st.check();
    m_impl->traceEvent(QStringLiteral("commit retaining"));
}

void Transaction::rollback()
{
    if (!m_impl->handle)
        return;
    m_impl->connection->closeCursorsOf(m_impl.get());
    fb::Status st;
    m_impl->handle->rollback(&st);
    st.check();
    m_impl->handle = nullptr;
    m_impl->traceEvent(QStringLiteral("rollback"));
}

void Transaction::rollbackRetaining()
{
    if (!m_impl->handle)
        return;
    fb::Status st;
    m_impl->handle->rollbackRetaining(&st);
    st.check();
    m_impl->traceEvent(QStringLiteral("rollback retaining"));
}

Connection& Transaction::connection() const
{
    if (!m_impl->connection)
        throw UsageError(QStringLiteral("Conexão com o banco de dados não está aberta"));
    return *m_impl->connection->owner;
}

} // namespace db
