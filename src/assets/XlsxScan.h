#pragma once

// The XML parts of an XLSX file read forward as raw bytes: the sheet's rows and the shared
// strings. A general XML parser decodes every name, attribute and text into strings it then
// throws away; these look only at the few elements a sheet's values live in, and decode only
// the values. Errors are SheetError.

#include <QStringList>
#include <QVariantList>

#include <functional>
#include <string>

namespace assets::xlsx {

// Reads up to `max` bytes into `into`; 0 at the end. Throws SheetError when the part cannot
// be read.
using ReadFn = std::function<qint64(char* into, qint64 max)>;

// Pulls one XML part through a ReadFn `chunk` bytes at a time, holding at most one chunk
// plus the longest tag or text in it. Owns its buffer; the ReadFn must outlive it.
class XmlScan {
public:
    XmlScan(ReadFn read, qint64 chunk);

    struct Tag {
        std::string_view name; // local name, without a prefix
        std::string_view attrs;
        bool end = false;       // </name>
        bool selfClosing = false; // <name/>
    };
    // The next start or end tag, skipping text, comments, declarations and processing
    // instructions; false at the end of the part. The views hold until the next call.
    bool nextTag(Tag& tag);
    // The text up to the next tag, entities and CDATA decoded, appended to `out`; throws
    // when it passes `limit` bytes.
    void text(std::string& out, qint64 limit);
    // The value of attribute `name` in `attrs` (raw: the ones read here have no entities).
    static std::string_view attribute(std::string_view attrs, std::string_view name);
    // Bytes taken from the ReadFn so far.
    qint64 consumed() const { return m_consumed; }
    // What went wrong near here, for the messages.
    std::function<QString()> where;

private:
    bool more();
    bool ensure(size_t bytes);
    size_t findFrom(size_t from, char c);
    size_t findFrom(size_t from, std::string_view s);
    [[noreturn]] void fail(const QString& why) const;
    void entity(std::string& out);

    ReadFn m_read;
    qint64 m_chunk;
    std::string m_buf;
    size_t m_pos = 0;
    qint64 m_consumed = 0;
    bool m_eof = false;
};

// The rows of a worksheet's XML, in order: a cell is a QString (shared, inline, formula text,
// error), "S"/"N" (boolean), a double (a number; dates stay day serials) or null. `shared`
// must outlive it.
class SheetRows {
public:
    SheetRows(ReadFn read, const QStringList& shared, qint64 chunk = 1 << 16);
    // The next row with anything in it; false at the end.
    bool next(QVariantList& cells);
    // The number of the row last read.
    qint64 row() const { return m_row; }
    qint64 consumed() const { return m_scan.consumed(); }

private:
    void readRow(QVariantList& cells);
    QVariant cell(std::string_view type);

    XmlScan m_scan;
    const QStringList& m_shared;
    std::string m_text;
    qint64 m_row = 0;
    bool m_inData = false;
    bool m_inRow = false;
    bool m_done = false;
};

// The shared strings part: each item's text, rich runs joined, phonetic guides left out.
QStringList sharedStrings(ReadFn read, qint64 chunk = 1 << 16);

} // namespace assets::xlsx
