#pragma once

#include <QStringList>
#include <memory>

namespace db {

class Connection;
class Statement;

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

    // A statement on this transaction prepared the first time its text is asked for and kept
    // until the transaction object goes: for reads repeated at every click or row, which then
    // cost an execution and no prepare. Handed back closed, to bind and open afresh; so two
    // callers must not hold the same text's cursor open at once.
    Statement& prepared(const QString& sql);

    struct Impl;
    Impl* impl() const { return m_impl.get(); }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace db
