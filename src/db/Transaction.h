#pragma once

#include <QStringList>
#include <memory>

namespace db {

class Connection;

enum class Isolation { ReadCommitted, Snapshot };

struct TransactionOptions {
    // The suite's parameters: read committed, record versions, no wait.
    Isolation isolation = Isolation::ReadCommitted;
    bool recordVersion = true;
    bool wait = false;
    bool readOnly = false;
    // Tables locked for this transaction's exclusive writing when it starts
    // (others, with no wait, get a lock conflict at once).
    QStringList reserveForWrite;
};

// A transaction on one connection. Starts on first use, so it can be committed and
// reused for the whole run. Move-only; rolls back in its destructor without throwing.
class Transaction {
public:
    explicit Transaction(Connection& connection, TransactionOptions options = {});
    Transaction(Transaction&&) noexcept;
    Transaction& operator=(Transaction&&) noexcept;
    ~Transaction();

    void start();
    bool isActive() const;
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    Connection& connection() const;

    struct Impl;
    Impl* impl() const { return m_impl.get(); }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace db
