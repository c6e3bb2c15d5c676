#pragma once

#include "Values.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class Transaction;

enum class ParamStyle {
    Named, // ":NAME" parameters (and bare "?")
    Raw,   // the text goes to the server untouched (DDL, PSQL bodies)
};

// A statement prepared once on a transaction's connection and executed any number of times.
// Parameters are bound by name; a name used twice binds every occurrence.
// Move-only; frees the server's statement in its destructor.
class Statement {
public:
    Statement(Transaction& tr, const QString& sql, ParamStyle style = ParamStyle::Named);
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    ~Statement();

    const QString& sql() const;
    bool isSelect() const;
    // The server typed it a plain select: not "select ... for update", not a procedure call.
    bool isPlainSelect() const;
    Transaction& transaction() const;

    // Parameters.
    int paramCount() const;
    QStringList paramNames() const;  // distinct, upper case, in order of first use
    bool hasParam(const QString& name) const;
    void setParam(const QString& name, const QVariant& value); // throws UsageError for an unknown name
    void setParam(int index, const QVariant& value);
    void clearParams();
    // The type the server expects for a parameter, by position (name upper case, as paramNames).
    Column paramColumn(int index) const;

    // Runs a statement that returns no cursor. Output values (RETURNING, a procedure's
    // outputs, a singleton select) can then be read with the column getters.
    void execute();
    // Opens the cursor of a select.
    void open();
    // Moves to the next row; false at the end (the cursor is then closed).
    bool fetch();
    void close();
    bool isOpen() const;
    // The server's access plan ("PLAN (T INDEX (...))"): how it will read the tables.
    QString plan() const;
    // Rows inserted, updated or deleted by the last execution.
    quint64 rowsAffected() const;

    // Result columns and the current row.
    int columnCount() const;
    const Column& column(int index) const;
    int columnIndex(const QString& name) const; // -1 when absent
    bool isNull(int index) const;
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    qint64 asInt64(int index) const;
    double asDouble(int index) const;
    QString asString(int index) const;

    // The current row as the server sent it, copied cheaply, and a value read back from such
    // a copy (decoded only when asked). A copy stays readable while this statement lives and
    // its transaction is open (text blobs are read from the server then).
    void copyRow(std::vector<unsigned char>& into) const;
    QVariant valueOf(const std::vector<unsigned char>& row, int index) const;

    // Runs a statement once: prepare, bind the given parameters by name, execute, commit nothing.
    static quint64 exec(Transaction& tr, const QString& sql, const QVariantMap& params = {});

    struct Impl;
    Impl* impl() const { return m_impl.get(); }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace db
