/*
 * Writes an xlsx workbook through libxlsxwriter in constant-memory mode into a hidden ".name.part"
 * file beside the target, and renames it to the target only in finish(). A private Parts record
 * owns the workbook, the current sheet and row, and the formats handed out as small integers.
 * Every cell write first goes through ensureSheet(), which opens a new worksheet at the row limit
 * and replays the stored widths and frozen row there. Destroying an unfinished writer closes the
 * workbook and deletes the partial file.
 */
#include "SheetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <stdexcept>
#include <vector>
#include <xlsxwriter.h>

namespace report {

namespace {

// Every failure path ends here, so callers see one std::runtime_error carrying the target name and
// a reason.
[[noreturn]] void cannotWrite(const QString& fileName, const QString& why)
{
    throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, why).toStdString());
}

} // namespace

struct SheetWriter::Parts {
    QString target;
    QString partial;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_row_t row = 0;
    // Slot 0 is a null format, which the library takes as the default cell; the ids from format()
    // index this vector.
    std::vector<lxw_format*> formats{nullptr};
    // Keyed by number format and boldness, so a repeated request returns the id already made.
    std::map<std::pair<QString, bool>, int> formatIds;
    // Kept in a map so each new worksheet gets the same widths.
    std::map<int, double> widths;

    ~Parts()
    {
        // book is non-null only when finish() did not reach its close; the partial file is then
        // deleted so nothing half-written remains.
        if (book) {
            workbook_close(book);
            QFile::remove(partial);
        }
    }
};

SheetWriter::SheetWriter(const QString& fileName) : m_parts(std::make_unique<Parts>())
{
    // Whatever was at that name belongs to an earlier export: it must not survive a failure.
    QFile::remove(fileName);
    const QFileInfo target(fileName);
    m_parts->target = fileName;
    // For "/out/sales.xlsx" the partial file is "/out/.sales.xlsx.part".
    m_parts->partial = target.dir().filePath(QStringLiteral(".%1.part").arg(target.fileName()));
    QFile::remove(m_parts->partial);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    m_parts->book = workbook_new_opt(QFile::encodeName(m_parts->partial).constData(), &options);
    if (!m_parts->book)
        cannotWrite(fileName, QStringLiteral("pasta inexistente ou sem permissão de escrita"));
}

SheetWriter::~SheetWriter() = default;

int SheetWriter::format(const QString& numberFormat, bool bold)
{
    const auto key = std::make_pair(numberFormat, bold);
    // Plain, non-bold cells share slot 0 without creating a library format.
    if (numberFormat.isEmpty() && !bold)
        return 0;
    if (const auto it = m_parts->formatIds.find(key); it != m_parts->formatIds.end())
        return it->second;
    lxw_format* f = workbook_add_format(m_parts->book);
    if (!numberFormat.isEmpty())
        format_set_num_format(f, numberFormat.toUtf8().constData());
    if (bold)
        format_set_bold(f);
    const int id = static_cast<int>(m_parts->formats.size());
    m_parts->formats.push_back(f);
    m_parts->formatIds.emplace(key, id);
    return id;
}

void SheetWriter::setColumnWidth(int column, double characters) { m_parts->widths[column] = characters; }

void SheetWriter::ensureSheet()
{
    Parts& p = *m_parts;
    // Once row reaches LXW_ROW_MAX the sheet is full; the next cells start at row 0 of a new
    // worksheet.
    if (p.sheet && p.row < LXW_ROW_MAX)
        return;
    p.sheet = workbook_add_worksheet(p.book, nullptr);
    p.row = 0;
    for (const auto& [column, width] : p.widths)
        worksheet_set_column(p.sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width, nullptr);
    if (m_freeze)
        worksheet_freeze_panes(p.sheet, 1, 0);
}

void SheetWriter::text(int column, const QString& value, int format)
{
    ensureSheet();
    worksheet_write_string(m_parts->sheet, m_parts->row, static_cast<lxw_col_t>(column), value.toUtf8().constData(),
                           m_parts->formats[static_cast<std::size_t>(format)]);
}

void SheetWriter::number(int column, double value, int format)
{
    ensureSheet();
    worksheet_write_number(m_parts->sheet, m_parts->row, static_cast<lxw_col_t>(column), value,
                           m_parts->formats[static_cast<std::size_t>(format)]);
}

void SheetWriter::dateTime(int column, const QDate& date, const QTime& time, int format)
{
    if (date.isValid() && date.year() < 1900) {
        text(column, time.isValid() ? QDateTime(date, time).toString(Qt::ISODate) : date.toString(Qt::ISODate));
        return;
    }
    ensureSheet();
    lxw_datetime dt{};
    // With an invalid date the date fields stay zero, giving a time-only value.
    if (date.isValid()) {
        dt.year = date.year();
        dt.month = date.month();
        dt.day = date.day();
    }
    if (time.isValid()) {
        dt.hour = time.hour();
        dt.min = time.minute();
        // Milliseconds become fractional seconds: 10:15:30.250 gives sec 30.25.
        dt.sec = time.second() + time.msec() / 1000.0;
    }
    worksheet_write_datetime(m_parts->sheet, m_parts->row, static_cast<lxw_col_t>(column), &dt,
                             m_parts->formats[static_cast<std::size_t>(format)]);
}

void SheetWriter::boolean(int column, bool value, int format)
{
    ensureSheet();
    worksheet_write_boolean(m_parts->sheet, m_parts->row, static_cast<lxw_col_t>(column), value ? 1 : 0,
                            m_parts->formats[static_cast<std::size_t>(format)]);
}

void SheetWriter::nextRow()
{
    ensureSheet();
    ++m_parts->row;
    ++m_rows;
}

void SheetWriter::finish()
{
    Parts& p = *m_parts;
    // A workbook that received no cells still gets one empty worksheet.
    if (!p.sheet)
        workbook_add_worksheet(p.book, nullptr);
    const lxw_error e = workbook_close(p.book);
    // Cleared before the result is checked, so ~Parts does not close the workbook a second time.
    p.book = nullptr;
    if (e != LXW_NO_ERROR) {
        QFile::remove(p.partial);
        cannotWrite(p.target, QString::fromUtf8(lxw_strerror(e)));
    }
    // QFile::rename does not overwrite an existing file; the constructor removed the target, so
    // the name is normally free.
    if (!QFile::rename(p.partial, p.target)) {
        QFile::remove(p.partial);
        cannotWrite(p.target, QStringLiteral("não foi possível renomear o arquivo"));
    }
}

} // namespace report
