#include "SheetReader.h"

#include <data/IniFile.h>

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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
    explicit CsvReader(std::unique_ptr<QIODevice> device) : m_device(std::move(device)), m_size(std::max<qint64>(1, m_device->size())) {}

    QString format() const override { return QStringLiteral("CSV"); }
    qint64 line() const override { return m_recordLine; }
    double fraction() const override { return std::min(1.0, double(m_consumed) / double(m_size)); }

    bool next(QVariantList& cells) override
    {
        if (m_sep == 0)
            start();
        for (;;) {
            QList<QByteArray> fields;
            if (!record(fields))
                return false;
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
        m_buf = m_device->read(1 << 16);
        m_pos = 0;
        return !m_buf.isEmpty();
    }

    void start()
    {
        if (peek() == 0xEF && m_buf.mid(m_pos, 3) == "\xEF\xBB\xBF") {
            m_pos += 3;
            m_consumed += 3;
        }
        // The separator is the one the header line uses most, outside quotes (";" on a tie:
        // the Brazilian spreadsheets' own).
        const QByteArray head = m_buf.mid(m_pos, 1 << 16);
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
        m_sep = ';';
        if (counts[1] > counts[0] && counts[1] >= counts[2])
            m_sep = ',';
        else if (counts[2] > counts[0] && counts[2] > counts[1])
            m_sep = '\t';
    }

    [[noreturn]] void fail(const QString& why) const { throw SheetError(QStringLiteral("Linha %1: %2").arg(m_recordLine).arg(why)); }

    bool record(QList<QByteArray>& fields)
    {
        m_recordLine = m_nextLine;
        QByteArray field;
        bool inQuotes = false;
        bool any = false;
        qint64 bytes = 0;
        for (;;) {
            const int c = get();
            if (c < 0) {
                if (inQuotes)
                    fail(QStringLiteral("aspas abertas e não fechadas"));
                if (!any)
                    return false;
                fields.append(field);
                return true;
            }
            any = true;
            if (++bytes > kMaxRecordBytes)
                fail(QStringLiteral("linha com mais de %1 MB; o arquivo não parece um CSV").arg(kMaxRecordBytes >> 20));
            if (c == 0)
                fail(QStringLiteral("o arquivo contém dados binários; não é um CSV"));
            if (inQuotes) {
                if (c == '"') {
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
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

QByteArray readEntry(zip_t* zip, const QString& name, bool required)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, name.toUtf8().constData(), 0, &st) != 0) {
        if (required)
            throw SheetError(kNotASheet + QStringLiteral(": falta ") + name);
        return {};
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen_index(zip, st.index, 0));
    if (!f)
        throw SheetError(QStringLiteral("Planilha XLSX danificada: não foi possível ler ") + name);
    QByteArray all;
    char chunk[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_fread(f.get(), chunk, sizeof chunk);
        if (n < 0)
            throw SheetError(QStringLiteral("Planilha XLSX danificada: não foi possível ler ") + name);
        if (n == 0)
            break;
        all.append(chunk, n);
        if (all.size() > (qint64(256) << 20))
            throw SheetError(QStringLiteral("Planilha XLSX: ") + name + QStringLiteral(" grande demais"));
    }
    return all;
}

// "BC12" -> column 54 (0-based); -1 when there are no letters.
int columnOf(QStringView ref)
{
    int col = 0;
    int letters = 0;
    for (QChar c : ref) {
        if (c < u'A' || c > u'Z')
            break;
        col = col * 26 + (c.unicode() - u'A' + 1);
        if (++letters > 3)
            return -1;
    }
    return letters ? col - 1 : -1;
}

class XlsxReader : public SheetReader {
public:
    explicit XlsxReader(const QString& path)
    {
        int error = 0;
        m_zip.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
        if (!m_zip)
            throw SheetError(QStringLiteral("Planilha XLSX danificada: não é um arquivo zip válido"));
        const QString sheet = firstSheet();
        readSharedStrings();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(m_zip.get(), sheet.toUtf8().constData(), 0, &st) != 0)
            throw SheetError(kNotASheet + QStringLiteral(": falta ") + sheet);
        m_size = std::max<zip_uint64_t>(1, st.size);
        m_sheet.reset(zip_fopen_index(m_zip.get(), st.index, 0));
        if (!m_sheet)
            throw SheetError(QStringLiteral("Planilha XLSX danificada: não foi possível ler ") + sheet);
    }

    QString format() const override { return QStringLiteral("XLSX"); }
    qint64 line() const override { return m_row; }
    double fraction() const override { return std::min(1.0, double(m_read) / double(m_size)); }

    bool next(QVariantList& cells) override
    {
        for (;;) {
            const QXmlStreamReader::TokenType t = token();
            if (t == QXmlStreamReader::EndDocument || t == QXmlStreamReader::Invalid)
                return false;
            if (t == QXmlStreamReader::StartElement && m_xml.name() == u"row") {
                const qint64 r = m_xml.attributes().value(QStringLiteral("r")).toLongLong();
                m_row = r > 0 ? r : m_row + 1;
                readRow(cells);
                bool blank = true;
                for (const QVariant& v : cells)
                    blank = blank && (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()));
                if (!blank)
                    return true;
            }
        }
    }

private:
    QXmlStreamReader::TokenType token()
    {
        for (;;) {
            const QXmlStreamReader::TokenType t = m_xml.readNext();
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                if (feed())
                    continue;
                if (m_started)
                    throw SheetError(QStringLiteral("Planilha XLSX danificada: a folha termina no meio da linha %1").arg(m_row + 1));
                return QXmlStreamReader::EndDocument;
            }
            if (m_xml.hasError())
                throw SheetError(QStringLiteral("Planilha XLSX danificada perto da linha %1: %2").arg(m_row + 1).arg(m_xml.errorString()));
            if (t == QXmlStreamReader::StartDocument)
                m_started = true;
            return t;
        }
    }

    bool feed()
    {
        char chunk[1 << 16];
        const zip_int64_t n = zip_fread(m_sheet.get(), chunk, sizeof chunk);
        if (n < 0)
            throw SheetError(QStringLiteral("Planilha XLSX danificada: a folha não pôde ser lida"));
        if (n == 0)
            return false;
        m_read += n;
        m_xml.addData(QByteArray(chunk, n));
        return true;
    }

    void readRow(QVariantList& cells)
    {
        cells.clear();
        int nextCol = 0;
        for (;;) {
            const QXmlStreamReader::TokenType t = token();
            if (t == QXmlStreamReader::EndDocument)
                throw SheetError(QStringLiteral("Planilha XLSX danificada: a linha %1 não termina").arg(m_row));
            if (t == QXmlStreamReader::EndElement && m_xml.name() == u"row")
                return;
            if (t != QXmlStreamReader::StartElement || m_xml.name() != u"c")
                continue;
            const QXmlStreamAttributes a = m_xml.attributes();
            const int col = a.hasAttribute(QStringLiteral("r")) ? columnOf(a.value(QStringLiteral("r"))) : nextCol;
            if (col < 0 || col > 16383)
                throw SheetError(QStringLiteral("Planilha XLSX danificada: célula '%1' na linha %2").arg(a.value(QStringLiteral("r"))).arg(m_row));
            const QString type = a.value(QStringLiteral("t")).toString();
            // The value's text may come in pieces: the sheet is fed to the parser a chunk at a time.
            QString text;
            bool inValue = false;
            for (;;) {
                const QXmlStreamReader::TokenType ct = token();
                if (ct == QXmlStreamReader::EndDocument)
                    throw SheetError(QStringLiteral("Planilha XLSX danificada: a linha %1 não termina").arg(m_row));
                if (ct == QXmlStreamReader::EndElement && m_xml.name() == u"c")
                    break;
                if (ct == QXmlStreamReader::StartElement && (m_xml.name() == u"v" || (m_xml.name() == u"t" && type == u"inlineStr")))
                    inValue = true;
                else if (ct == QXmlStreamReader::EndElement && (m_xml.name() == u"v" || m_xml.name() == u"t"))
                    inValue = false;
                else if (ct == QXmlStreamReader::Characters && inValue) {
                    text += m_xml.text();
                    if (text.size() > kMaxRecordBytes)
                        throw SheetError(QStringLiteral("Planilha XLSX: valor grande demais na linha %1").arg(m_row));
                }
            }
            QVariant value;
            if (type == u"s") {
                bool ok = false;
                const int i = text.toInt(&ok);
                if (!ok || i < 0 || i >= m_shared.size())
                    throw SheetError(QStringLiteral("Planilha XLSX danificada: texto %1 inexistente na linha %2").arg(text).arg(m_row));
                value = m_shared[i];
            } else if (type == u"inlineStr" || type == u"str" || type == u"e") {
                value = text;
            } else if (type == u"b") {
                value = text == u"1" ? QStringLiteral("S") : QStringLiteral("N");
            } else if (!text.isEmpty()) {
                bool ok = false;
                const double d = text.toDouble(&ok);
                value = ok ? QVariant(d) : QVariant(text);
            }
            while (cells.size() < col)
                cells.append(QVariant());
            if (cells.size() == col)
                cells.append(value);
            else
                cells[col] = value;
            nextCol = col + 1;
        }
    }

    QString firstSheet()
    {
        QXmlStreamReader wb(readEntry(m_zip.get(), QStringLiteral("xl/workbook.xml"), true));
        QString rid;
        while (!wb.atEnd() && rid.isEmpty()) {
            if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == u"sheet")
                for (const QXmlStreamAttribute& a : wb.attributes())
                    if (a.name() == u"id")
                        rid = a.value().toString();
        }
        QString target = QStringLiteral("worksheets/sheet1.xml");
        QXmlStreamReader rels(readEntry(m_zip.get(), QStringLiteral("xl/_rels/workbook.xml.rels"), false));
        while (!rid.isEmpty() && !rels.atEnd()) {
            if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship" &&
                rels.attributes().value(QStringLiteral("Id")) == rid)
                target = rels.attributes().value(QStringLiteral("Target")).toString();
        }
        return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
    }

    void readSharedStrings()
    {
        QXmlStreamReader ss(readEntry(m_zip.get(), QStringLiteral("xl/sharedStrings.xml"), false));
        QString current;
        bool inSi = false;
        int phonetic = 0;
        while (!ss.atEnd()) {
            const auto t = ss.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (ss.name() == u"si") {
                    inSi = true;
                    current.clear();
                } else if (ss.name() == u"rPh") {
                    ++phonetic;
                } else if (inSi && !phonetic && ss.name() == u"t") {
                    current += ss.readElementText();
                }
            } else if (t == QXmlStreamReader::EndElement) {
                if (ss.name() == u"si") {
                    m_shared.append(current);
                    inSi = false;
                } else if (ss.name() == u"rPh") {
                    --phonetic;
                }
            }
        }
        if (ss.hasError() && ss.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            throw SheetError(QStringLiteral("Planilha XLSX danificada: textos compartilhados ilegíveis"));
    }

    std::unique_ptr<zip_t, ZipCloser> m_zip;
    std::unique_ptr<zip_file_t, ZipFileCloser> m_sheet;
    QStringList m_shared;
    QXmlStreamReader m_xml;
    bool m_started = false;
    qint64 m_row = 0;
    zip_uint64_t m_read = 0;
    zip_uint64_t m_size = 1;
};

// ---------------------------------------------------------------------------------------- XLS

class XlsReader : public SheetReader {
public:
    explicit XlsReader(const QString& path)
    {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &m_handle);
        if (rc != FREEXL_OK) {
            closeHandle();
            throw SheetError(QStringLiteral("Planilha XLS danificada ou de versão não suportada (código %1)").arg(rc));
        }
        unsigned short columns = 0;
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
    double fraction() const override { return m_rows ? double(m_row) / m_rows : 1.0; }

    bool next(QVariantList& cells) override
    {
        while (m_row < m_rows) {
            const unsigned r = static_cast<unsigned>(m_row++);
            cells.clear();
            bool blank = true;
            for (unsigned short c = 0; c < m_columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK)
                    throw SheetError(QStringLiteral("Planilha XLS danificada na linha %1, coluna %2").arg(r + 1).arg(c + 1));
                QVariant value;
                switch (v.type) {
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
    if (bytes.isEmpty())
        throw SheetError(QStringLiteral("O arquivo está vazio"));
    return std::make_unique<CsvReader>(std::move(buffer));
}

std::unique_ptr<SheetReader> SheetReader::open(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw SheetError(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, file->errorString()));
    const QByteArray head = file->peek(4096);
    if (head.isEmpty())
        throw SheetError(QStringLiteral("O arquivo está vazio"));
    if (head.startsWith("PK\x03\x04")) {
        file.reset();
        return std::make_unique<XlsxReader>(path);
    }
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        file.reset();
        return std::make_unique<XlsReader>(path);
    }
    if (head.contains('\0'))
        throw SheetError(kNotASheet);
    return std::make_unique<CsvReader>(std::move(file));
}

} // namespace assets
