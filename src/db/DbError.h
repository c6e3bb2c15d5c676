#pragma once

#include <QString>
#include <stdexcept>
#include <string>
#include <vector>

namespace db {

// Misuse of the data-access layer (an unknown field, a dataset in the wrong state...).
// Not a server error: the application handler shows its message as it stands.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A refusal the user has already been told about (a check that showed its own message):
// it stops the command that caused it, and the application handler shows nothing more.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Abort"; }
};

// An error reported by the Firebird server or client library.
// Keeps the whole status vector so the error translation can look past the first code.
class DbError : public std::runtime_error {
public:
    struct Arg {
        int type = 0;          // isc_arg_gds, isc_arg_string, isc_arg_number, ...
        long long number = 0;  // the code or number of numeric arguments
        std::string text;      // the text of string arguments
    };

    DbError(std::vector<Arg> status, const QString& message);

    // First ISC error code of the vector (e.g. 335544665 for a unique key violation), 0 if none.
    long long code() const;
    // Every ISC code of the vector, in order (errors, then warnings).
    std::vector<long long> codes() const;
    bool hasCode(long long code) const;
    // The server's formatted message, lines separated by "\n".
    QString message() const { return m_message; }
    const std::vector<Arg>& status() const { return m_status; }
    // The connection string of the database that raised it, when a statement did.
    const QString& database() const { return m_database; }
    void setDatabase(const QString& database) { m_database = database; }

private:
    std::vector<Arg> m_status;
    QString m_message;
    QString m_database;
};

} // namespace db
