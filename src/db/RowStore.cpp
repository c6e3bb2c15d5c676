/*
 * Encodes fetched or edited rows into arena chunks and decodes them back as QVariant values or
 * grid text. setColumns must run first: it fixes each column's type, scale and slot offset after
 * the null bitmap, and it clears any stored rows. Each append, insert or replace builds the row in
 * m_scratch, then commit() copies it into the current chunk. The row keeps a pointer to that copy
 * plus an id from an increasing counter. Replaced or removed rows leave their old bytes in the
 * chunk until clear() drops every chunk.
 */
#include "RowStore.h"

#include "Format.h"
#include "StatementImpl.h"

#include "Bytes.h"

#include <cstring>
#include <ibase.h>

namespace db {

namespace {

// The first chunk is 16 KiB; later ones double, up to 1 MiB.
constexpr size_t kFirstChunk = 16 << 10;
constexpr size_t kMaxChunk = 1 << 20;

// Byte size of a column's fixed slot. Unknown takes none; text and blobs take 8, for a 32-bit
// offset and a 32-bit length.
unsigned slotSize(FieldType t)
{
    switch (t) {
    case FieldType::SmallInt: return 2;
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Date:
    case FieldType::Time: return 4;
    case FieldType::Boolean: return 1;
    case FieldType::Unknown: return 0;
    default: return 8; // 64-bit numbers, timestamps, (offset, length) of text and blobs
    }
}

} // namespace

void RowStore::setColumns(const std::vector<Column>& columns)
{
    clear();
    m_types.clear();
    m_scale.clear();
    m_offset.clear();
    // One null bit per column, rounded up. Ten columns need 2 bytes, so the first slot starts at
    // offset 2.
    m_nullBytes = static_cast<unsigned>((columns.size() + 7) / 8);
    unsigned pos = m_nullBytes;
    for (const Column& c : columns) {
        m_types.push_back(c.type);
        m_scale.push_back(c.scale);
        m_offset.push_back(pos);
        pos += slotSize(c.type);
    }
    // m_fixed is the bitmap plus every slot, the part before any variable data. For example, 10
    // Integer columns give 2 + 40 = 42 bytes.
    m_fixed = pos;
}

void RowStore::clear()
{
    m_rows.clear();
    // shrink_to_fit also gives back the row index's memory, which bytesUsed counts through its
    // capacity.
    m_rows.shrink_to_fit();
    m_chunks.clear();
    m_chunkFree = 0;
    m_chunkPos = nullptr;
    m_bytes = 0;
}

bool RowStore::isNull(size_t row, int col) const
{
    const unsigned char* p = m_rows[row].data;
    // The null flag is bit col&7 of byte col>>3. Column 10, for example, is bit 2 of byte 1.
    return (p[col >> 3] >> (col & 7)) & 1;
}

QVariant RowStore::value(size_t row, int col) const
{
    if (isNull(row, col))
        return {};
    const unsigned char* base = m_rows[row].data;
    const unsigned char* p = base + m_offset[static_cast<size_t>(col)];
    switch (m_types[static_cast<size_t>(col)]) {
    case FieldType::SmallInt: return int(load<qint16>(p));
    case FieldType::Integer: return int(load<qint32>(p));
    case FieldType::BigInt: return qlonglong(load<qint64>(p));
    // Numeric values are kept as scaled 64-bit units and turned into a double only here; text()
    // formats the exact units instead.
    case FieldType::Numeric: return Numeric{load<qint64>(p), m_scale[static_cast<size_t>(col)]}.toDouble();
    case FieldType::Float: return double(load<float>(p));
    case FieldType::Double: return load<double>(p);
    case FieldType::Date: return fromIscDate(load<qint32>(p));
    case FieldType::Time: return fromIscTime(load<quint32>(p));
    // A timestamp slot holds the ISC date word, followed by the time word at offset 4.
    case FieldType::Timestamp: return QDateTime(fromIscDate(load<qint32>(p)), fromIscTime(load<quint32>(p + 4)));
    case FieldType::Boolean: return *p != 0;
    case FieldType::Char:
    case FieldType::VarChar:
    case FieldType::TextBlob:
        // The slot's offset counts from the row's own start, because putVar records offsets within
        // m_scratch and commit copies m_scratch whole.
        return QString::fromUtf8(reinterpret_cast<const char*>(base + load<quint32>(p)), load<quint32>(p + 4));
    case FieldType::Blob:
        return QByteArray(reinterpret_cast<const char*>(base + load<quint32>(p)), load<quint32>(p + 4));
    case FieldType::Unknown: break;
    }
    return {};
}

QString RowStore::text(size_t row, int col, int decimals, bool thousands) const
{
    if (isNull(row, col))
        return {};
    const unsigned char* base = m_rows[row].data;
    const unsigned char* p = base + m_offset[static_cast<size_t>(col)];
    switch (m_types[static_cast<size_t>(col)]) {
    case FieldType::SmallInt: return QString::number(load<qint16>(p));
    case FieldType::Integer: return QString::number(load<qint32>(p));
    case FieldType::BigInt: return QString::number(load<qint64>(p));
    case FieldType::Numeric: {
        const int scale = m_scale[static_cast<size_t>(col)];
        return formatUnits(load<qint64>(p), scale, decimals >= 0 ? decimals : scale, thousands);
    }
    case FieldType::Float: return formatFloat(load<float>(p), m_scale[static_cast<size_t>(col)], decimals, thousands);
    case FieldType::Double: return formatFloat(load<double>(p), m_scale[static_cast<size_t>(col)], decimals, thousands);
    case FieldType::Date: return formatDate(fromIscDate(load<qint32>(p)));
    case FieldType::Time: return formatTime(fromIscTime(load<quint32>(p)));
    case FieldType::Timestamp: {
        const QString date = formatDate(fromIscDate(load<qint32>(p)));
        const quint32 time = load<quint32>(p + 4);
        // A zero time word leaves only the date, with no time part.
        return time == 0 ? date : date + u' ' + formatTime(fromIscTime(time));
    }
    case FieldType::Boolean: return *p ? QStringLiteral("Sim") : QStringLiteral("Não");
    case FieldType::Blob: return QStringLiteral("(BLOB)");
    // Char, VarChar and TextBlob are decoded through value() and shown as the plain string.
    default: return value(row, col).toString();
    }
}

void RowStore::putVar(unsigned char* slot, const char* data, size_t len)
{
    // The offset is the current end of m_scratch, which already holds the fixed part, so variable
    // data always follows the slots.
    const auto off = static_cast<quint32>(m_scratch.size());
    store<quint32>(slot, off);
    store<quint32>(slot + 4, static_cast<quint32>(len));
    m_scratch.insert(m_scratch.end(), data, data + len);
}

const unsigned char* RowStore::commit()
{
    const size_t n = m_scratch.size();
    // When the row does not fit in what is left of the current chunk, that remainder is abandoned
    // and a new chunk is allocated.
    if (n > m_chunkFree) {
        // Chunks grow from small (a window on one record) to large (a grid over many rows).
        const size_t grown = m_chunks.empty() ? kFirstChunk : std::min(kMaxChunk, m_lastChunk * 2);
        // A row larger than the grown size gets a chunk of its own exact size, while m_lastChunk
        // keeps the doubling sequence. For example, a 3 MiB row gets a 3 MiB chunk, yet the next
        // growth stays capped at 1 MiB.
        const size_t size = std::max(grown, n);
        m_lastChunk = grown;
        m_chunks.push_back(std::unique_ptr<unsigned char[]>(new unsigned char[size]));
        m_chunkPos = m_chunks.back().get();
        m_chunkFree = size;
        m_bytes += size;
    }
    unsigned char* p = m_chunkPos;
    std::memcpy(p, m_scratch.data(), n);
    m_chunkPos += n;
    m_chunkFree -= n;
    return p;
}

void RowStore::appendMessage(const unsigned char* msg, const std::vector<Slot>& layout, const std::vector<int>& map,
                             Transaction::Impl* tr)
{
    // Zeroing m_fixed bytes clears every null bit and slot, and it drops the previous row's
    // variable data.
    m_scratch.assign(m_fixed, 0);
    for (size_t c = 0; c < m_types.size(); ++c) {
        // map[c] picks the message slot that holds store column c, so the store's column order
        // need not match the message's.
        const Slot& s = layout[static_cast<size_t>(map[c])];
        // A nonzero null indicator sets the column's bit and leaves its slot zero.
        if (load<short>(msg + s.nullOffset)) {
            m_scratch[c >> 3] |= static_cast<unsigned char>(1u << (c & 7));
            continue;
        }
        const unsigned char* src = msg + s.offset;
        const unsigned off = m_offset[c];
        switch (m_types[c]) {
        case FieldType::Numeric: {
            // Whatever its SQL storage type, a Numeric is widened to 64-bit units, with 16- and
            // 32-bit values sign-extended.
            const qint64 units = s.sqlType == SQL_SHORT ? load<qint16>(src) : s.sqlType == SQL_LONG ? load<qint32>(src) : load<qint64>(src);
            store<qint64>(m_scratch.data() + off, units);
            break;
        }
        case FieldType::Char: {
            // CHAR arrives padded to its declared length. Trailing spaces are trimmed, so "AB  "
            // is stored as "AB" and an all-blank value as empty text.
            size_t n = s.length;
            while (n > 0 && src[n - 1] == ' ')
                --n;
            putVar(m_scratch.data() + off, reinterpret_cast<const char*>(src), n);
            break;
        }
        case FieldType::VarChar:
            // A VARCHAR begins with a two-byte length, and its text follows it.
            putVar(m_scratch.data() + off, reinterpret_cast<const char*>(src + 2), load<unsigned short>(src));
            break;
        case FieldType::TextBlob:
        case FieldType::Blob: {
            // readBlob fetches the blob's whole content through tr, so the stored row holds bytes
            // rather than a blob id.
            const QByteArray b = readBlob(tr, src);
            putVar(m_scratch.data() + off, b.constData(), static_cast<size_t>(b.size()));
            break;
        }
        default:
            // Every other type is copied raw: slotSize bytes, taken as they are in the message.
            std::memcpy(m_scratch.data() + off, src, slotSize(m_types[c]));
            break;
        }
    }
    m_rows.push_back({commit(), m_nextId++});
}

void RowStore::encodeValues(const std::vector<QVariant>& values)
{
    // values needs one entry per column, in store order. A null QVariant marks that column null.
    m_scratch.assign(m_fixed, 0);
    for (size_t c = 0; c < m_types.size(); ++c) {
        const QVariant& v = values[c];
        if (v.isNull()) {
            m_scratch[c >> 3] |= static_cast<unsigned char>(1u << (c & 7));
            continue;
        }
        unsigned char* p = m_scratch.data() + m_offset[c];
        switch (m_types[c]) {
        case FieldType::SmallInt: store<qint16>(p, static_cast<qint16>(v.toInt())); break;
        case FieldType::Integer: store<qint32>(p, v.toInt()); break;
        case FieldType::BigInt: store<qint64>(p, v.toLongLong()); break;
        // variantToNumeric converts to this column's scale, so the units match what appendMessage
        // stores.
        case FieldType::Numeric: store<qint64>(p, variantToNumeric(v, m_scale[c]).units); break;
        case FieldType::Float: store<float>(p, v.toFloat()); break;
        case FieldType::Double: store<double>(p, v.toDouble()); break;
        case FieldType::Date: store<qint32>(p, toIscDate(v.toDate())); break;
        case FieldType::Time: store<quint32>(p, toIscTime(v.toTime())); break;
        case FieldType::Timestamp: {
            const QDateTime dt = v.toDateTime();
            store<qint32>(p, toIscDate(dt.date()));
            store<quint32>(p + 4, toIscTime(dt.time()));
            break;
        }
        case FieldType::Boolean: *p = v.toBool() ? 1 : 0; break;
        case FieldType::Char:
        case FieldType::VarChar:
        case FieldType::TextBlob: {
            const QByteArray b = v.toString().toUtf8();
            putVar(p, b.constData(), static_cast<size_t>(b.size()));
            break;
        }
        case FieldType::Blob: {
            const QByteArray b = v.toByteArray();
            putVar(p, b.constData(), static_cast<size_t>(b.size()));
            break;
        }
        case FieldType::Unknown: break;
        }
    }
}

void RowStore::insertValues(size_t pos, const std::vector<QVariant>& values)
{
    encodeValues(values);
    // Inserted rows also draw a fresh id, so ids stay unique but do not follow row positions.
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(pos), Row{commit(), m_nextId++});
}

void RowStore::replaceValues(size_t pos, const std::vector<QVariant>& values)
{
    encodeValues(values);
    // The row keeps its id. Only its data pointer moves to the new copy, and the old bytes stay
    // unused in their chunk.
    m_rows[pos].data = commit();
}

void RowStore::remove(size_t pos)
{
    // Only the index entry goes; the row's bytes stay in the arena until clear().
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(pos));
}

} // namespace db
