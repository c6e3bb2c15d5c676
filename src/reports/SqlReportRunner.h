#pragma once

#include <db/Connection.h>
#include <db/DbError.h>
#include <db/Values.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace reports {

// The rows of one run of a stored report's statement.
struct SqlReportResult {
    std::vector<db::Column> columns;
    std::vector<QVariantList> rows;
    bool truncated = false; // the statement had more rows than the cap
};

// A run that gave no rows. message() is for the user as it stands; when the server refused
// the statement for a reason of its own, server() holds its error for the suite's translation.
class SqlReportError : public std::runtime_error {
public:
    explicit SqlReportError(const QString& message, std::optional<db::DbError> server = std::nullopt);
    QString message() const { return QString::fromUtf8(what()); }
    const std::optional<db::DbError>& server() const { return m_server; }

private:
    std::optional<db::DbError> m_server;
};

class SqlReportRunner;

// A run's statement read forward in batches, in its own read-only read-committed transaction.
// Made by SqlReportRunner::open(); keeps the runner's attachment alive while it lives and
// ends its transaction when destroyed. Used from one thread at a time.
class SqlReportCursor {
public:
    ~SqlReportCursor();
    SqlReportCursor(const SqlReportCursor&) = delete;
    SqlReportCursor& operator=(const SqlReportCursor&) = delete;

    const std::vector<db::Column>& columns() const { return m_columns; }
    // Appends up to `count` more rows to `into`; false once the statement has no more (the
    // cursor is then closed). Throws SqlReportError as the run does.
    bool fetch(int count, std::vector<QVariantList>& into);
    bool atEnd() const { return m_atEnd; }
    // Runs a prepared statement (see SqlReportRunner::prepare): the server looks for its
    // first row now. Throws SqlReportError as the run does.
    void execute();

private:
    friend class SqlReportRunner;
    struct Parts;
    explicit SqlReportCursor(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> m_parts;
    std::vector<db::Column> m_columns;
    bool m_atEnd = false;
};

// Runs the users' own report statements, on an attachment of its own to the asset database
// as the read-only database user, each run in its own read-only read-committed transaction.
// Only one select runs: anything else is refused before it reaches the server, and what
// slips past (generators, procedures, other objects) meets the user's missing privileges.
// run() may be called from a worker thread while cancel() is called from another.
// Owns its attachment, made on the first run and detached in the destructor.
class SqlReportRunner {
public:
    static constexpr int kDefaultCap = 100000;
    static const QString kCapNotice;
    static const QString kNotOneSelect;
    static const QString kEmpty;
    static const QString kCancelled;
    static const QString kNoAccess;
    static const QString kCannotAttach;

    explicit SqlReportRunner(db::ConnectionParams params);
    ~SqlReportRunner();
    SqlReportRunner(const SqlReportRunner&) = delete;
    SqlReportRunner& operator=(const SqlReportRunner&) = delete;

    // The statement's named parameters, upper case without the colon, in order of first use;
    // names inside literals and comments are not parameters.
    static QStringList parameters(const QString& sql);

    // Prepares, binds values by parameter name (case-insensitive; a name with no value is
    // null) with the types the server expects, and fetches up to cap rows. Throws
    // SqlReportError; a value that does not convert to its parameter's type throws
    // db::UsageError.
    SqlReportResult run(const QString& sql, const QVariantMap& values = {}, int cap = kDefaultCap);
    // The same checks, preparation and binding as run(), leaving the rows to be read in
    // batches; a value that does not convert throws db::UsageError.
    std::unique_ptr<SqlReportCursor> open(const QString& sql, const QVariantMap& values = {});
    // open() but for the run itself: the statement prepared and bound, its columns known,
    // waiting for the cursor's execute() (on whatever thread may wait for the server).
    std::unique_ptr<SqlReportCursor> prepare(const QString& sql, const QVariantMap& values = {});

    // Prepares the statement and converts each value to its parameter's type, running
    // nothing: a value the parameter cannot take throws db::UsageError. Whatever else is
    // wrong with the statement is left for run() to say.
    void check(const QString& sql, const QVariantMap& values);

    // Asks the server to stop the statement now running; it then fails with kCancelled.
    void cancel();

private:
    std::shared_ptr<db::Connection> connection();

    db::ConnectionParams m_params;
    std::mutex m_mutex; // guards m_connection against cancel() from another thread
    // Shared with the cursors still open, so a new attachment never pulls one from under them.
    std::shared_ptr<db::Connection> m_connection;
};

} // namespace reports
