/*
 * Reads XLSX worksheet and shared-strings XML as a stream. XmlScan pulls chunks through a read
 * function into one buffer, hands out one tag at a time, and decodes text with its entities, CDATA
 * and line ends. SheetRows walks a sheet's tags and turns each row element into a list of cell
 * values indexed by column. sharedStrings collects the strings that "s" cells refer to by index,
 * so its list must exist before SheetRows is built. Tag names and attributes are views into the
 * buffer and stay valid only until the scanner reads again; damage is thrown as SheetError, with
 * the place given by the where callback.
 */
#include "XlsxScan.h"

#include "SheetReader.h"

#include <charconv>
#include <cstring>

namespace assets::xlsx {

namespace {

// This is the most bytes a tag, or a search within one, may span before the file is treated as
// damaged: 1 MiB.
constexpr qint64 kLongestTag = 1 << 20;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Encodes one code point as UTF-8 in one to four bytes; for example, U+00E7 is below 0x800 and
// gives 0xC3 0xA7.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// "BC12" -> column 54 (0-based); -1 when there are no letters or too many.
int columnOf(std::string_view ref)
{
    // The letters count in base 26 with A as 1, and one is taken off at the end: "AA" gives 27, so
    // column 26. Lowercase letters are not read as a column.
    int col = 0;
    int letters = 0;
    for (char c : ref) {
        if (c < 'A' || c > 'Z')
            break;
        col = col * 26 + (c - 'A' + 1);
        if (++letters > 3)
            return -1;
    }
    return letters ? col - 1 : -1;
}

template <typename T>
bool parse(std::string_view s, T& value)
{
    // Only the whole trimmed text is accepted, with an optional leading '+' that from_chars would
    // reject on its own; for example, "1.5x" fails because of the trailing x.
    s = trimmed(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

} // namespace

// A chunk below 1 is raised to 1, so more() always asks for at least one byte.
XmlScan::XmlScan(ReadFn read, qint64 chunk) : m_read(std::move(read)), m_chunk(std::max<qint64>(1, chunk)) {}

void XmlScan::fail(const QString& why) const
{
    throw SheetError(QStringLiteral("Planilha XLSX danificada%1: %2").arg(where ? where() : QString(), why));
}

// Appends the next chunk, first dropping what was already read: offsets are kept relative to
// m_pos so they survive the move.
bool XmlScan::more()
{
    if (m_eof)
        return false;
    if (m_pos > 0) {
        m_buf.erase(0, m_pos);
        m_pos = 0;
    }
    const size_t old = m_buf.size();
    m_buf.resize(old + size_t(m_chunk));
    // The buffer grows by a full chunk and is then cut back to what was actually read. A result of
    // zero or less marks end of file, and later calls then return false at once.
    const qint64 n = m_read(m_buf.data() + old, m_chunk);
    m_buf.resize(old + size_t(std::max<qint64>(0, n)));
    if (n <= 0) {
        m_eof = true;
        return false;
    }
    m_consumed += n;
    return true;
}

bool XmlScan::ensure(size_t bytes)
{
    // bytes is counted from m_pos, that is, bytes ahead of the read position.
    while (m_buf.size() - m_pos < bytes)
        if (!more())
            return false;
    return true;
}

size_t XmlScan::findFrom(size_t from, char c)
{
    // Offsets in and out are relative to m_pos. After a miss, from moves to the end of what was
    // already searched, so each byte is searched once. The search gives up with npos at end of
    // file or once it has passed kLongestTag bytes.
    for (;;) {
        const size_t avail = m_buf.size() - m_pos;
        if (from < avail)
            if (const void* hit = std::memchr(m_buf.data() + m_pos + from, c, avail - from))
                return static_cast<const char*>(hit) - (m_buf.data() + m_pos);
        from = std::max(from, avail);
        if (qint64(from) > kLongestTag || !more())
            return std::string_view::npos;
    }
}

size_t XmlScan::findFrom(size_t from, std::string_view s)
{
    for (;;) {
        // Finds the first character, then compares the rest after making sure those bytes are
        // present, and resumes one byte later on a mismatch. Looking for "-->" in "--x-->", it
        // tries offsets 0 and 1, then matches at 3.
        const size_t at = findFrom(from, s.front());
        if (at == std::string_view::npos || !ensure(at + s.size()))
            return std::string_view::npos;
        if (std::string_view(m_buf.data() + m_pos + at, s.size()) == s)
            return at;
        from = at + 1;
    }
}

bool XmlScan::nextTag(Tag& tag)
{
    for (;;) {
        // Text between tags is dropped as it goes, so a long run of it costs no memory.
        for (;;) {
            const char* hit = static_cast<const char*>(std::memchr(m_buf.data() + m_pos, '<', m_buf.size() - m_pos));
            if (hit) {
                m_pos = hit - m_buf.data();
                break;
            }
            m_pos = m_buf.size();
            if (!more())
                return false;
        }
        if (!ensure(2))
            fail(QStringLiteral("o texto termina no meio de um elemento"));
        const char second = m_buf[m_pos + 1];
        // Declarations, processing instructions, comments and CDATA are skipped whole. "<?" closes
        // at "?>", a comment at "-->", CDATA at "]]>", and any other "<!" form at the first '>'.
        if (second == '?' || second == '!') {
            std::string_view close = second == '?' ? "?>" : ">";
            if (ensure(4) && std::string_view(m_buf.data() + m_pos, 4) == "<!--")
                close = "-->";
            else if (ensure(9) && std::string_view(m_buf.data() + m_pos, 9) == "<![CDATA[")
                close = "]]>";
            const size_t at = findFrom(2, close);
            if (at == std::string_view::npos)
                fail(QStringLiteral("o texto termina no meio de um elemento"));
            m_pos += at + close.size();
            continue;
        }
        // '>' may stand inside a quoted attribute value.
        size_t i = 1;
        for (;;) {
            if (m_pos + i >= m_buf.size()) {
                // Running past the buffer reads more and retries the same offset; a tag longer
                // than kLongestTag, or one cut off by end of file, is damage.
                if (qint64(i) > kLongestTag || !more())
                    fail(QStringLiteral("o texto termina no meio de um elemento"));
                continue;
            }
            const char c = m_buf[m_pos + i];
            if (c == '>')
                break;
            if (c == '"' || c == '\'') {
                // findFrom returns the offset of the closing quote, which ++i then steps past.
                i = findFrom(i + 1, c);
                if (i == std::string_view::npos)
                    fail(QStringLiteral("o texto termina no meio de um elemento"));
            }
            ++i;
        }
        // inner is the text between '<' and '>'. For example, x:row r="3"/ gives selfClosing, the
        // name "row" once the prefix is cut, and the attrs ' r="3"'.
        std::string_view inner(m_buf.data() + m_pos + 1, i - 1);
        m_pos += i + 1;
        tag.end = !inner.empty() && inner.front() == '/';
        if (tag.end)
            inner.remove_prefix(1);
        tag.selfClosing = !inner.empty() && inner.back() == '/';
        if (tag.selfClosing)
            inner.remove_suffix(1);
        size_t nameEnd = 0;
        while (nameEnd < inner.size() && !isSpace(inner[nameEnd]))
            ++nameEnd;
        tag.name = inner.substr(0, nameEnd);
        if (const size_t colon = tag.name.rfind(':'); colon != std::string_view::npos)
            tag.name.remove_prefix(colon + 1);
        tag.attrs = inner.substr(nameEnd);
        return true;
    }
}

std::string_view XmlScan::attribute(std::string_view attrs, std::string_view name)
{
    // Walks the name-value pairs in order. A name not followed by a quoted value ends the search
    // with an empty view, so no later attribute is found. Values are returned raw, with no entity
    // decoding.
    size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && isSpace(attrs[i]))
            ++i;
        const size_t nameStart = i;
        while (i < attrs.size() && attrs[i] != '=' && !isSpace(attrs[i]))
            ++i;
        const std::string_view found = attrs.substr(nameStart, i - nameStart);
        while (i < attrs.size() && (isSpace(attrs[i]) || attrs[i] == '='))
            ++i;
        if (i >= attrs.size() || (attrs[i] != '"' && attrs[i] != '\''))
            return {};
        const char quote = attrs[i++];
        const size_t valueEnd = attrs.find(quote, i);
        if (valueEnd == std::string_view::npos)
            return {};
        if (found == name)
            return attrs.substr(i, valueEnd - i);
        i = valueEnd + 1;
    }
    return {};
}

// At '&': the entity's character(s) onto out.
void XmlScan::entity(std::string& out)
{
    // The ';' must fall within 12 bytes of the '&'; for example, "&#x10FFFF;" fits, with the ';'
    // at offset 9.
    const size_t semi = findFrom(1, ';');
    if (semi == std::string_view::npos || semi > 12)
        fail(QStringLiteral("'&' solto no texto"));
    const std::string_view name(m_buf.data() + m_pos + 1, semi - 1);
    m_pos += semi + 1;
    if (name == "amp")
        out += '&';
    else if (name == "lt")
        out += '<';
    else if (name == "gt")
        out += '>';
    else if (name == "quot")
        out += '"';
    else if (name == "apos")
        out += '\'';
    else if (name.size() > 1 && name.front() == '#') {
        // Numeric references take decimal digits, or hex digits after 'x'. Zero, surrogates and
        // values above U+10FFFF are refused, while "&#231;" gives U+00E7.
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        unsigned code = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || code == 0 || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            fail(QStringLiteral("caractere '&%1;' inválido").arg(QString::fromLatin1(name.data(), qsizetype(name.size()))));
        appendUtf8(out, code);
    } else {
        fail(QStringLiteral("entidade '&%1;' desconhecida").arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
    }
}

void XmlScan::text(std::string& out, qint64 limit)
{
    for (;;) {
        // Text ends at a '<' that does not open CDATA, or at end of file; m_pos is left on that
        // '<' so nextTag can take it.
        if (m_pos >= m_buf.size() && !more())
            return;
        const char* begin = m_buf.data() + m_pos;
        const char* stop = begin;
        const char* bufEnd = m_buf.data() + m_buf.size();
        while (stop < bufEnd && *stop != '<' && *stop != '&' && *stop != '\r')
            ++stop;
        out.append(begin, stop);
        m_pos += stop - begin;
        // The limit is checked after each run of text is appended, and the message rounds it down
        // to whole MiB.
        if (qint64(out.size()) > limit)
            fail(QStringLiteral("valor com mais de %1 MB").arg(limit >> 20));
        if (stop == bufEnd)
            continue;
        if (*stop == '&') {
            entity(out);
        } else if (*stop == '\r') {
            // Line ends read as "\n", whatever the writer's system.
            ++m_pos;
            if (!ensure(1) || m_buf[m_pos] != '\n')
                out += '\n';
        } else if (ensure(9) && std::string_view(m_buf.data() + m_pos, 9) == "<![CDATA[") {
            const size_t close = findFrom(9, "]]>");
            if (close == std::string_view::npos)
                fail(QStringLiteral("o texto termina no meio de um elemento"));
            out.append(m_buf.data() + m_pos + 9, close - 9);
            m_pos += close + 3;
        } else {
            return;
        }
    }
}

// ------------------------------------------------------------------------------------ SheetRows

SheetRows::SheetRows(ReadFn read, const QStringList& shared, qint64 chunk) : m_scan(std::move(read), chunk), m_shared(shared)
{
    // Error places name the row being read, or the row after the last one read when the scan is
    // between rows.
    m_scan.where = [this] { return QStringLiteral(" perto da linha %1").arg(m_inRow ? m_row : m_row + 1); };
}

bool SheetRows::next(QVariantList& cells)
{
    XmlScan::Tag tag;
    // Tags are skipped until sheetData opens. A closing or self-closing sheetData ends the sheet,
    // while end of file inside it is damage. Rows whose values are all null or blank strings are
    // read but not returned.
    while (!m_done) {
        if (!m_scan.nextTag(tag)) {
            if (m_inData)
                throw SheetError(QStringLiteral("Planilha XLSX danificada: a folha termina no meio da linha %1").arg(m_row + 1));
            m_done = true;
            break;
        }
        if (tag.name == "sheetData") {
            m_inData = !tag.end && !tag.selfClosing;
            m_done = !m_inData;
        } else if (tag.name == "row" && !tag.end) {
            qint64 r = 0;
            // A missing or unreadable r attribute counts on from the previous row; for example,
            // after row 7 an unnumbered row becomes 8.
            m_row = parse(XmlScan::attribute(tag.attrs, "r"), r) && r > 0 ? r : m_row + 1;
            // A self-closing row is empty and is never returned, but it still advances m_row.
            if (tag.selfClosing)
                continue;
            m_inRow = true;
            readRow(cells);
            m_inRow = false;
            for (const QVariant& v : cells)
                if (!v.isNull() && (v.typeId() != QMetaType::QString || !v.toString().trimmed().isEmpty()))
                    return true;
        }
    }
    return false;
}

void SheetRows::readRow(QVariantList& cells)
{
    cells.clear();
    int nextCol = 0;
    XmlScan::Tag tag;
    for (;;) {
        if (!m_scan.nextTag(tag))
            throw SheetError(QStringLiteral("Planilha XLSX danificada: a linha %1 não termina").arg(m_row));
        if (tag.name == "row" && tag.end)
            return;
        if (tag.name != "c" || tag.end)
            continue;
        const std::string_view ref = XmlScan::attribute(tag.attrs, "r");
        // A cell without r follows the previous cell. Index 16383 is the last column XLSX allows,
        // XFD.
        const int col = ref.empty() ? nextCol : columnOf(ref);
        if (col < 0 || col > 16383)
            throw SheetError(QStringLiteral("Planilha XLSX danificada: célula '%1' na linha %2")
                                 .arg(QString::fromUtf8(ref.data(), qsizetype(ref.size())))
                                 .arg(m_row));
        // The tag's bytes go when the buffer next moves: the type is kept apart.
        char type[16] = {};
        const std::string_view t = XmlScan::attribute(tag.attrs, "t").substr(0, sizeof type - 1);
        std::memcpy(type, t.data(), t.size());
        QVariant value = tag.selfClosing ? QVariant() : cell(std::string_view(type, t.size()));
        // Skipped columns are filled with null values, and a cell whose column was already passed
        // overwrites that entry.
        while (cells.size() < col)
            cells.append(QVariant());
        if (cells.size() == col)
            cells.append(std::move(value));
        else
            cells[col] = std::move(value);
        nextCol = col + 1;
    }
}

QVariant SheetRows::cell(std::string_view type)
{
    m_text.clear();
    // Values come from v elements and, for inline strings, from t elements outside phonetic runs;
    // the text of all of them is joined together.
    const bool inlineText = type == "inlineStr";
    int phonetic = 0;
    XmlScan::Tag tag;
    for (;;) {
        if (!m_scan.nextTag(tag))
            throw SheetError(QStringLiteral("Planilha XLSX danificada: a linha %1 não termina").arg(m_row));
        if (tag.name == "c" && tag.end)
            break;
        if (tag.name == "rPh" && !tag.selfClosing)
            phonetic += tag.end ? -1 : 1;
        else if (!tag.end && !tag.selfClosing && (tag.name == "v" || (inlineText && tag.name == "t" && phonetic == 0)))
            m_scan.text(m_text, SheetReader::kMaxRecordBytes);
    }
    // The shared index must be a whole number within the list; with 10 strings, for example, "10"
    // fails.
    if (type == "s") {
        qsizetype i = -1;
        if (!parse(m_text, i) || i < 0 || i >= m_shared.size())
            throw SheetError(QStringLiteral("Planilha XLSX danificada: texto %1 inexistente na linha %2").arg(QString::fromUtf8(m_text)).arg(m_row));
        return m_shared[i];
    }
    if (inlineText || type == "str" || type == "e")
        return QString::fromUtf8(m_text);
    // Booleans become "S" for 1 and "N" for anything else.
    if (type == "b")
        return trimmed(m_text) == "1" ? QStringLiteral("S") : QStringLiteral("N");
    // Untyped or numeric cells become doubles when the whole text parses, and stay text otherwise;
    // empty text gives a null value.
    if (m_text.empty())
        return {};
    double d = 0;
    if (parse(m_text, d))
        return d;
    return QString::fromUtf8(m_text);
}

// -------------------------------------------------------------------------------- shared strings

QStringList sharedStrings(ReadFn read, qint64 chunk)
{
    XmlScan scan(std::move(read), chunk);
    scan.where = [] { return QStringLiteral(" nos textos compartilhados"); };
    QStringList all;
    std::string current;
    int phonetic = 0;
    bool inItem = false;
    XmlScan::Tag tag;
    while (scan.nextTag(tag)) {
        // Each closing si, or each self-closing si, adds one string, so the list's indexes line up
        // with those "s" cells use. Text outside si is ignored.
        if (tag.name == "si") {
            if (tag.selfClosing || tag.end)
                all.append(QString::fromUtf8(current));
            inItem = !tag.end && !tag.selfClosing;
            current.clear();
        } else if (tag.name == "rPh" && !tag.selfClosing) {
            phonetic += tag.end ? -1 : 1;
        } else if (inItem && phonetic == 0 && tag.name == "t" && !tag.end && !tag.selfClosing) {
            scan.text(current, SheetReader::kMaxRecordBytes);
        }
        // The shared-strings part may use at most 256 MiB of input in total.
        if (scan.consumed() > (qint64(256) << 20))
            throw SheetError(QStringLiteral("Planilha XLSX: xl/sharedStrings.xml grande demais"));
    }
    return all;
}

} // namespace assets::xlsx
