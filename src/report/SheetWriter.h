#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

namespace report {

// A spreadsheet written top to bottom in constant memory (each row goes to disk once the
// next begins, so a million rows cost no more than a hundred), into a hidden file beside
// the target that finish() renames over it: a failure, or a writer destroyed unfinished,
// leaves no file at that name. A full worksheet continues on a new one. Failures throw
// std::runtime_error with a Portuguese message. Owns its workbook; not thread-safe.
class SheetWriter {
public:
    explicit SheetWriter(const QString& fileName);
    ~SheetWriter();
    SheetWriter(const SheetWriter&) = delete;
    SheetWriter& operator=(const SheetWriter&) = delete;

    // A cell format by its spreadsheet number format (empty: general), optionally bold;
    // the same arguments give the same format. 0 is the plain cell.
    int format(const QString& numberFormat, bool bold = false);
    // Column widths, in characters, before the first row of a worksheet.
    void setColumnWidth(int column, double characters);
    // Keeps the first row in view while scrolling.
    void freezeFirstRow() { m_freeze = true; }

    // Cells of the current row; a column written twice keeps the last value.
    void text(int column, const QString& value, int format = 0);
    void number(int column, double value, int format = 0);
    // A date, a time (date invalid) or both; a date before 1900, which spreadsheets cannot
    // hold, is written as text in ISO form.
    void dateTime(int column, const QDate& date, const QTime& time, int format);
    void boolean(int column, bool value, int format = 0);
    // Ends the current row; the next cells go to the row below.
    void nextRow();
    qint64 rowsWritten() const { return m_rows; }

    // Writes the workbook and puts it at the target's name.
    void finish();

private:
    struct Parts;
    void ensureSheet();
    std::unique_ptr<Parts> m_parts;
    bool m_freeze = false;
    qint64 m_rows = 0;
};

} // namespace report
