#pragma once
// Internal to the db library: the prepared statement behind db::Statement.

#include "Internal.h"
#include "SqlParams.h"
#include "Statement.h"

#include <vector>

namespace db {

// Where one value lives in a Firebird message buffer.
struct Slot {
    unsigned sqlType = 0;
    int sqlScale = 0; // Firebird's (negative) scale
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    int subType = 0;
    unsigned charset = 0;
};

FieldType fieldTypeOf(const Slot& s);
QByteArray readBlob(Transaction::Impl* tr, const unsigned char* quad);

struct Statement::Impl {
    Transaction::Impl* tr = nullptr;
    Connection::Impl* connection = nullptr;
    QString sql;
    ParsedSql parsed;
    Firebird::IStatement* stmt = nullptr;
    unsigned type = 0;

    // Input message: rebuilt when a bound text outgrows its slot.
    Firebird::IMessageMetadata* serverIn = nullptr;
    Firebird::IMessageMetadata* inMeta = nullptr;
    std::vector<Slot> inSlots;
    std::vector<unsigned> inTextLength;
    std::vector<unsigned char> inBuf;
    std::vector<QVariant> values;

    // Output message.
    Firebird::IMessageMetadata* outMeta = nullptr;
    std::vector<Slot> outSlots;
    std::vector<Column> columns;
    std::vector<unsigned char> outBuf;
    bool hasRow = false;

    Firebird::IResultSet* cursor = nullptr;
    quint64 affected = 0;

    ~Impl();
    void freeStatement() noexcept;
    Firebird::IStatement* live() const; // throws when the connection is gone
    void buildInput();
    void encodeParams();
    void closeCursor() noexcept;
    QVariant decode(int index) const;
    QVariant decode(const unsigned char* row, int index) const; // a row laid out as outBuf
    // Runs a step, reporting it (or its error) to the connection's trace sink.
    template <class F>
    void traced(TraceKind kind, F&& run);
    // "NAME = value" of each bound value, secrets masked.
    QStringList paramTexts() const;
    // The bound values of parameters whose names hold secrets.
    QStringList secretValues() const;
    static QString shownValue(const QVariant& v);
    Firebird::ITransaction* handle() const;
};

} // namespace db
