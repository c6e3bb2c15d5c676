#pragma once

#include "Trace.h"

#include <QString>
#include <memory>

namespace db {

class Transaction;

struct ConnectionParams {
    // A plain file path opens the file in-process through the embedded engine;
    // "host:path" or "host/port:path" reaches a Firebird server.
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    int dialect = 3;
    QString role;
};

struct CreateOptions {
    int pageSize = 8192;
    QString charset = QStringLiteral("WIN1252");
    bool forcedWrites = true;
};

// One attachment to a database. Move-only; detaches in its destructor without throwing.
class Connection {
public:
    Connection();
    static Connection attach(const ConnectionParams& params);
    static Connection create(const ConnectionParams& params, const CreateOptions& options = {});
    // Turns the database's forced writes on or off (kept in its header); needs the owner.
    static void setForcedWrites(const ConnectionParams& params, bool on);

    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    ~Connection();

    bool isAttached() const;
    // Attached and the server (or the embedded engine) still answers; never throws.
    bool answers() const;
    // Asks the server to stop the statement running on this attachment (from any thread);
    // that statement then fails with the server's cancel error. Never throws.
    void cancelOperation();
    void detach();
    // Drops the database file (used by tools and tests).
    void dropDatabase();

    const ConnectionParams& params() const;
    int dialect() const;

    // Statements, errors and transactions of this connection are reported to the sink.
    void setTraceSink(TraceSink sink);
    const TraceSink& traceSink() const;

    // Current value of a generator plus step (step 0 peeks without advancing).
    long long generatorValue(Transaction& tr, const QString& generator, long long step = 0);

    struct Impl;
    Impl* impl() const { return m_impl.get(); }

private:
    explicit Connection(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace db
