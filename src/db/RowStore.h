#pragma once
// Internal to the db library: compact storage of fetched rows.

#include "Transaction.h"
#include "Values.h"

#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace db {

struct Slot;

// Rows are encoded once, as they are fetched, into large chunks:
// [null bits][one fixed-size slot per column][variable part: text and blob bytes].
// Text and blob slots hold (offset, length) into the variable part, so every value is
// reached in constant time and a row costs little more than its data.
class RowStore {
public:
    void setColumns(const std::vector<Column>& columns);
    void clear();

    size_t size() const { return m_rows.size(); }
    uint64_t id(size_t row) const { return m_rows[row].id; }
    bool isNull(size_t row, int col) const;
    QVariant value(size_t row, int col) const;
    // The value as grids show it (Brazilian formats); decimals -1 = the column's scale.
    QString text(size_t row, int col, int decimals, bool thousands) const;

    // Encodes the current row of a Firebird message (blobs are read now, while valid).
    void appendMessage(const unsigned char* message, const std::vector<Slot>& layout, const std::vector<int>& map,
                       Transaction::Impl* tr);
    // Encodes values already converted to the columns' types (see Dataset).
    void insertValues(size_t pos, const std::vector<QVariant>& values);
    void replaceValues(size_t pos, const std::vector<QVariant>& values);
    void remove(size_t pos);

    size_t bytesUsed() const { return m_bytes + m_rows.capacity() * sizeof(Row); }

private:
    struct Row {
        const unsigned char* data;
        uint64_t id;
    };
    const unsigned char* commit(); // copies m_scratch into the arena
    void encodeValues(const std::vector<QVariant>& values);
    void putVar(unsigned char* slot, const char* data, size_t len);

    std::vector<FieldType> m_types;
    std::vector<int> m_scale;
    std::vector<unsigned> m_offset;
    unsigned m_fixed = 0;
    unsigned m_nullBytes = 0;

    std::vector<unsigned char> m_scratch;
    std::vector<std::unique_ptr<unsigned char[]>> m_chunks;
    size_t m_chunkFree = 0;
    size_t m_lastChunk = 0;
    unsigned char* m_chunkPos = nullptr;
    size_t m_bytes = 0;

    std::vector<Row> m_rows;
    uint64_t m_nextId = 1;
};

} // namespace db
