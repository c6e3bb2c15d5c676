#pragma once

#include <QString>
#include <QVariantList>

#include <memory>
#include <stdexcept>

namespace assets {

// A file that cannot be read as a spreadsheet; what() and text() say why in Portuguese,
// naming the line (and column) where there is one.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& text);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Reads the rows of a spreadsheet file one at a time, from the first (the headers) to the
// last, without holding the whole sheet: CSV (UTF-8 with or without BOM, or WIN1252, line by
// line; separator ";", "," or tab; quoted fields), XLSX (first sheet) and XLS (first sheet).
// A cell is a QString, a double (numbers of XLSX and XLS), a QDate or QDateTime (dates of
// XLS) or null (empty). Owns its open file; the file closes with the reader.
class SheetReader {
public:
    virtual ~SheetReader() = default;
    // The next row into cells; false at the end. Throws SheetError when the file goes bad.
    virtual bool next(QVariantList& cells) = 0;
    // Where the row last read starts: the line of a CSV file, the row number of a sheet.
    virtual qint64 line() const = 0;
    // How much of the file has been read, 0 to 1.
    virtual double fraction() const = 0;
    // "CSV", "XLSX" or "XLS".
    virtual QString format() const = 0;

    // Opens the file, telling the format from its contents. Throws SheetError when the file
    // is missing, empty or neither a spreadsheet nor text.
    static std::unique_ptr<SheetReader> open(const QString& path);
    // A CSV reader over bytes in memory (tests, the fuzzer).
    static std::unique_ptr<SheetReader> csv(const QByteArray& bytes);
    // The longest CSV record taken; a longer one is refused with its line number.
    static constexpr qint64 kMaxRecordBytes = 1 << 20;
};

} // namespace assets
