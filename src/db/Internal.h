#pragma once
// Internal to the db library: the implementation structs behind the public handles.

#include "Connection.h"
#include "FbApi.h"
#include "Statement.h"
#include "Transaction.h"

#include <unordered_map>
#include <vector>

namespace db {

struct Connection::Impl {
    Firebird::IAttachment* attachment = nullptr;
    ConnectionParams params;
    Connection* owner = nullptr;
    TraceSink trace;
    // Every transaction on this connection: rolled back before detaching, and told when
    // the connection goes away so they never touch a dead attachment.
    std::vector<Transaction::Impl*> transactions;
    // Every prepared statement: their cursors are closed and statements freed while the
    // attachment is still alive (the client library hangs closing them afterwards).
    std::vector<Statement::Impl*> statements;
    void closeCursorsOf(const Transaction::Impl* tr) noexcept;
    void endTransactions() noexcept;
    ~Impl();
};

struct Transaction::Impl {
    Transaction* owner = nullptr;
    Connection::Impl* connection = nullptr;
    TransactionOptions options;
    Firebird::ITransaction* handle = nullptr;
    // Transaction::prepared's statements, freed before the transaction ends.
    std::unordered_map<QString, std::unique_ptr<Statement>> kept;

    // Starts the transaction when needed and returns its handle.
    Firebird::ITransaction* active();
    void rollbackQuietly() noexcept;
    void traceEvent(const QString& what) const;
    ~Impl();
};

Firebird::IAttachment* attachmentOf(const Connection::Impl* c);
inline Firebird::IAttachment* attachmentOf(const Connection& c) { return attachmentOf(c.impl()); }

} // namespace db
