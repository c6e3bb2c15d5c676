/*
 * Turns a CSV, XLSX or XLS file into a stream of rows behind SheetReader, with open choosing the
 * reader from the file's first bytes rather than its name. CsvReader splits records on raw bytes,
 * guesses the separator from the header line and decodes each field on its own. XlsxReader opens
 * the zip with libzip, finds the first sheet through the workbook and its relations, and hands
 * that entry and the shared strings to xlsx::SheetRows. XlsReader asks freexl for the first
 * worksheet cell by cell. Every failure surfaces as a SheetError with a Portuguese message.
 */
#include "SheetReader.h"
#include "XlsxScan.h"

#include <data/IniFile.h>

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

namespace assets {

SheetError::SheetError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}

namespace {

const QString kNotASheet = QStringLiteral("O arquivo não é uma planilha (CSV, XLSX ou XLS)");

// ---------------------------------------------------------------------------------------- CSV

// Reads records byte by byte: the separators and quotes are ASCII in both encodings, so a
// record is split before its fields are decoded, each on its own (a file saved partly in
// UTF-8 and partly in WIN1252 reads right).
class CsvReader : public SheetReader {
public:
    // The size is at least 1, so fraction never divides by zero on an empty device.
    explicit CsvReader(std::unique_ptr<QIODevice> device) : m_device(std::move(device)), m_size(std::max<qint64>(1, m_device->size())) {}

    QString format() const override { return QStringLiteral("CSV"); }
    qint64 line() const override { return m_recordLine; }
    double fraction() const override { return std::min(1.0, double(m_consumed) / double(m_size)); }

    bool next(QVariantList& cells) override
    {
        // m_sep of 0 means the separator has not been chosen yet, so start runs on the first call
        // only.
        if (m_sep == 0)
            start();
        for (;;) {
            QList<QByteArray> fields;
            if (!record(fields))
                return false;
            // A record whose only field is whitespace is a blank line and yields no row. A line
            // such as ";;" still yields a row of three null cells.
            if (fields.size() == 1 && fields.front().trimmed().isEmpty())
                continue; // blank line
            cells.clear();
            cells.reserve(fields.size());
            for (const QByteArray& f : fields)
                cells.append(f.isEmpty() ? QVariant() : QVariant(decode(f)));
            return true;
        }
    }

private:
    int get()
    {
        if (m_pos >= m_buf.size() && !fill())
            return -1;
        // Only bytes taken by get count toward fraction; peek leaves them in the buffer.
        ++m_consumed;
        return static_cast<unsigned char>(m_buf[m_pos++]);
    }
    int peek()
    {
        if (m_pos >= m_buf.size() && !fill())
            return -1;
        return static_cast<unsigned char>(m_buf[m_pos]);
    }
    bool fill()
    {
        // Reads 64 KiB at a time. An empty read means the end of the device, after which get and
        // peek return -1.
        m_buf = m_device->read(1 << 16);
        m_pos = 0;
        return !m_buf.isEmpty();
    }

    void start()
    {
        // A UTF-8 byte order mark is skipped and counted as consumed, so it never reaches the
        // first field.
        if (peek() == 0xEF && m_buf.mid(m_pos, 3) == "\xEF\xBB\xBF") {
            m_pos += 3;
            m_consumed += 3;
        }
        // The separator is the one the header line uses most, outside quotes (";" on a tie:
        // the Brazilian spreadsheets' own).
        const QByteArray head = m_buf.mid(m_pos, 1 << 16);
        // Only the bytes of the first buffered chunk are examined, so a header line longer than 64
        // KiB is judged by its start.
        int counts[3] = {0, 0, 0};
        bool quoted = false;
        for (char c : head) {
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == '\n' || c == '\r'))
                break;
            else if (!quoted)
                counts[0] += c == ';', counts[1] += c == ',', counts[2] += c == '\t';
        }
        // Example: "a;b,c" counts one semicolon and one comma and keeps ";". "a,b\tc" counts one
        // comma and one tab and takes ",". A tab wins only by beating both others outright.
        m_sep = ';';
        if (counts[1] > counts[0] && counts[1] >= counts[2])
            m_sep = ',';
        else if (counts[2] > counts[0] && counts[2] > counts[1])
            m_sep = '\t';
    }

    [[noreturn]] void fail(const QString& why) const { throw SheetError(QStringLiteral("Linha %1: %2").arg(m_recordLine).arg(why)); }

    bool record(QList<QByteArray>& fields)
    {
        // The line is fixed before reading. Errors and line() therefore name the line where a
        // multi-line quoted record starts, while m_nextLine moves past its inner line breaks.
        m_recordLine = m_nextLine;
        QByteArray field;
        bool inQuotes = false;
        bool any = false;
        qint64 bytes = 0;
        for (;;) {
            const int c = get();
            // At the end of the data, an open quote is an error and a record with no bytes means
            // there are no more records. Otherwise the last record simply had no line break.
            if (c < 0) {
                if (inQuotes)
                    fail(QStringLiteral("aspas abertas e não fechadas"));
                if (!any)
                    return false;
                fields.append(field);
                return true;
            }
            any = true;
            // The cap counts every byte of the record, quoted ones included, so a file with no
            // line ends fails after 1 MB instead of growing without bound.
            if (++bytes > kMaxRecordBytes)
                fail(QStringLiteral("linha com mais de %1 MB; o arquivo não parece um CSV").arg(kMaxRecordBytes >> 20));
            if (c == 0)
                fail(QStringLiteral("o arquivo contém dados binários; não é um CSV"));
            if (inQuotes) {
                if (c == '"') {
                    // Inside quotes, a doubled quote is one literal quote and a single quote
                    // closes the quotes. Any bytes after the closing quote go into the same field
                    // as unquoted text.
                    if (peek() == '"') {
                        get();
                        field.append('"');
                    } else {
                        inQuotes = false;
                    }
                } else {
                    if (c == '\n')
                        ++m_nextLine;
                    field.append(char(c));
                }
                continue;
            }
            if (c == m_sep) {
                fields.append(field);
                field.clear();
            } else if (c == '"' && field.trimmed().isEmpty()) {
                field.clear();
                inQuotes = true;
            } else if (c == '\r' || c == '\n') {
                // CR LF counts as one line end, and a lone CR or a lone LF also ends the record.
                if (c == '\r' && peek() == '\n')
                    get();
                ++m_nextLine;
                fields.append(field);
                return true;
            } else {
                field.append(char(c));
            }
        }
    }

    static QString decode(const QByteArray& bytes)
    {
        // A fresh stateless decoder for each field keeps an error in one field from affecting the
        // next. Any invalid UTF-8 sends the whole field to the WIN1252 conversion.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
        return data::IniFile::fromWin1252(bytes);
    }

    std::unique_ptr<QIODevice> m_device;
    qint64 m_size;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    qint64 m_consumed = 0;
    char m_sep = 0;
    qint64 m_nextLine = 1;
    qint64 m_recordLine = 0;
};

// --------------------------------------------------------------------------------------- XLSX

struct ZipCloser {
    // zip_discard closes the archive without writing anything back to it.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

// An entry of the zip opened for reading; null when it is missing and not required.
ZipFile openEntry(zip_t* zip, const QString& name, bool required, zip_uint64_t* size = nullptr)
{
    zip_stat_t st;
    zip_stat_init(&st);
    // The entry is looked up by its exact name. A missing optional entry yields a null ZipFile,
    // which callers test before use.
    if (zip_stat(zip, name.toUtf8().constData(), 0, &st) != 0) {
        if (required)
            throw SheetError(kNotASheet + QStringLiteral(": falta ") + name);
        return {};
    }
    if (size)
        *size = std::max<zip_uint64_t>(1, st.size);
    ZipFile f(zip_fopen_index(zip, st.index, 0));
    if (!f)
        throw SheetError(QStringLiteral("Planilha XLSX danificada: não foi possível ler ") + name);
    return f;
}

// Reads a zip entry a chunk at a time.
xlsx::ReadFn entryReader(zip_file_t* f, const QString& name)
{
    // The lambda holds the raw zip_file_t pointer, so the ZipFile that owns it must outlive every
    // call.
    return [f, name](char* into, qint64 max) -> qint64 {
        const zip_int64_t n = zip_fread(f, into, zip_uint64_t(max));
        if (n < 0)
            throw SheetError(QStringLiteral("Planilha XLSX danificada: não foi possível ler ") + name);
        return n;
    };
}

// A small entry (the workbook, its relations) whole.
QByteArray readEntry(zip_t* zip, const QString& name, bool required)
{
    const ZipFile f = openEntry(zip, name, required);
    QByteArray all;
    if (!f)
        return all;
    const xlsx::ReadFn read = entryReader(f.get(), name);
    char chunk[1 << 16];
    // Reads until zip_fread returns 0. An entry over 16 MB is refused rather than held in memory.
    while (const qint64 n = read(chunk, sizeof chunk)) {
        all.append(chunk, n);
        if (all.size() > (qint64(16) << 20))
            throw SheetError(QStringLiteral("Planilha XLSX: ") + name + QStringLiteral(" grande demais"));
    }
    return all;
}

class XlsxReader : public SheetReader {
public:
    explicit XlsxReader(const QString& path)
    {
        int error = 0;
        m_zip.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
        if (!m_zip)
            throw SheetError(QStringLiteral("Planilha XLSX danificada: não é um arquivo zip válido"));
        // The order matters. The sheet's name comes from the workbook first, and the shared
        // strings are read whole before the sheet is opened, because SheetRows resolves string
        // cells against them from its first row.
        const QString sheet = firstSheet();
        readSharedStrings();
        m_sheet = openEntry(m_zip.get(), sheet, true, &m_size);
        m_rows = std::make_unique<xlsx::SheetRows>(entryReader(m_sheet.get(), sheet), m_shared);
    }

    QString format() const override { return QStringLiteral("XLSX"); }
    qint64 line() const override { return m_rows->row(); }
    double fraction() const override { return std::min(1.0, double(m_rows->consumed()) / double(m_size)); }
    bool next(QVariantList& cells) override { return m_rows->next(cells); }

private:
    QString firstSheet()
    {
        QXmlStreamReader wb(readEntry(m_zip.get(), QStringLiteral("xl/workbook.xml"), true));
        QString rid;
        // Stops at the first sheet element that carries an id attribute, so later sheets are never
        // read. name() is the local name, so a prefixed id also matches.
        while (!wb.atEnd() && rid.isEmpty()) {
            if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == u"sheet")
                for (const QXmlStreamAttribute& a : wb.attributes())
                    if (a.name() == u"id")
                        rid = a.value().toString();
        }
        // Without a relations entry or a matching Relationship, the first sheet is taken to be
        // worksheets/sheet1.xml.
        QString target = QStringLiteral("worksheets/sheet1.xml");
        QXmlStreamReader rels(readEntry(m_zip.get(), QStringLiteral("xl/_rels/workbook.xml.rels"), false));
        while (!rid.isEmpty() && !rels.atEnd()) {
            if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship" &&
                rels.attributes().value(QStringLiteral("Id")) == rid)
                target = rels.attributes().value(QStringLiteral("Target")).toString();
        }
        // Targets are relative to xl/ unless they start with a slash. "worksheets/sheet2.xml"
        // becomes "xl/worksheets/sheet2.xml", and "/xl/worksheets/sheet1.xml" becomes
        // "xl/worksheets/sheet1.xml".
        return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
    }

    void readSharedStrings()
    {
        const QString name = QStringLiteral("xl/sharedStrings.xml");
        // A workbook without shared strings leaves m_shared empty.
        if (const ZipFile f = openEntry(m_zip.get(), name, false))
            m_shared = xlsx::sharedStrings(entryReader(f.get(), name));
    }

    // Members are destroyed in reverse order: the row reader first, then the sheet entry it reads
    // from, then the archive that holds the entry.
    std::unique_ptr<zip_t, ZipCloser> m_zip;
    ZipFile m_sheet;
    QStringList m_shared;
    std::unique_ptr<xlsx::SheetRows> m_rows;
    zip_uint64_t m_size = 1;
};

// ---------------------------------------------------------------------------------------- XLS

class XlsReader : public SheetReader {
public:
    explicit XlsReader(const QString& path)
    {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &m_handle);
        if (rc != FREEXL_OK) {
            // The handle is released here because the destructor never runs for a constructor that
            // throws.
            closeHandle();
            throw SheetError(QStringLiteral("Planilha XLS danificada ou de versão não suportada (código %1)").arg(rc));
        }
        unsigned short columns = 0;
        // Worksheet 0 is the first one, and its dimensions bound the loops of next.
        if (freexl_select_active_worksheet(m_handle, 0) != FREEXL_OK ||
            freexl_worksheet_dimensions(m_handle, &m_rows, &columns) != FREEXL_OK) {
            closeHandle();
            throw SheetError(QStringLiteral("Planilha XLS sem folha legível"));
        }
        m_columns = columns;
    }
    ~XlsReader() override { closeHandle(); }

    QString format() const override { return QStringLiteral("XLS"); }
    qint64 line() const override { return m_row; }
    // A sheet with no rows counts as fully read.
    double fraction() const override { return m_rows ? double(m_row) / m_rows : 1.0; }

    bool next(QVariantList& cells) override
    {
        while (m_row < m_rows) {
            // m_row moves before the row is read, so line() gives the 1-based number of the row
            // just returned; the first row read reports 1.
            const unsigned r = static_cast<unsigned>(m_row++);
            cells.clear();
            bool blank = true;
            for (unsigned short c = 0; c < m_columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK)
                    throw SheetError(QStringLiteral("Planilha XLS danificada na linha %1, coluna %2").arg(r + 1).arg(c + 1));
                QVariant value;
                switch (v.type) {
                // Integers become doubles, so every number in the sheet reaches the caller as one
                // type.
                case FREEXL_CELL_INT: value = double(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: value = v.value.double_value; break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT: value = QString::fromUtf8(v.value.text_value); break;
                case FREEXL_CELL_DATE: value = QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate); break;
                case FREEXL_CELL_DATETIME:
                    value = QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    break;
                case FREEXL_CELL_TIME: value = QString::fromLatin1(v.value.text_value); break;
                default: break;
                }
                // A row is blank when every cell is null or whitespace text. Blank rows are
                // skipped and do not end the reading.
                blank = blank && (value.isNull() || value.toString().trimmed().isEmpty());
                cells.append(value);
            }
            if (!blank)
                return true;
        }
        return false;
    }

private:
    void closeHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
    }

    const void* m_handle = nullptr;
    unsigned m_rows = 0;
    int m_columns = 0;
    qint64 m_row = 0;
};

} // namespace

std::unique_ptr<SheetReader> SheetReader::csv(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    // Empty bytes are refused with the same message that open gives an empty file.
    if (bytes.isEmpty())
        throw SheetError(QStringLiteral("O arquivo está vazio"));
    return std::make_unique<CsvReader>(std::move(buffer));
}

std::unique_ptr<SheetReader> SheetReader::open(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw SheetError(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, file->errorString()));
    // peek leaves the bytes unread, so a CSV reader handed the QFile starts at byte 0.
    const QByteArray head = file->peek(4096);
    if (head.isEmpty())
        throw SheetError(QStringLiteral("O arquivo está vazio"));
    // For XLSX and XLS, the QFile is closed and the library opens the file again by its path.
    if (head.startsWith("PK\x03\x04")) {
        file.reset();
        return std::make_unique<XlsxReader>(path);
    }
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        file.reset();
        return std::make_unique<XlsReader>(path);
    }
    // A NUL byte among the first 4096 bytes of an unrecognized file means binary data, not text.
    if (head.contains('\0'))
        throw SheetError(kNotASheet);
    return std::make_unique<CsvReader>(std::move(file));
}

} // namespace assets
