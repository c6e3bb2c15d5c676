/*
 * Supplies a four-column ledger report and helpers that read saved PDF, XLSX and RTF files back
 * into text through external tools. Ledger builds its rows in memory. It lays out a page header,
 * column captions, a detail band whose code, date and amount fields also carry typed data values,
 * and a page footer with the page number. runTool runs a program to completion and returns its
 * standard output. pdfPages, xlsxCells and rtfPages build on it to give one string per page or one
 * line per spreadsheet cell.
 */
#pragma once

// A small ledger report and the readers that turn its saved files back into text, shared by
// the export and preview tests.

#include <report/Report.h>

#include <QDate>
#include <QProcess>
#include <QStringList>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

namespace exporttest {

// Rows (CODE, WHEN, TEXT, AMOUNT), 24 to a page; code, date and amount carry their values.
class Ledger : public report::Report {
public:
    explicit Ledger(int n) : m_rows(columns(), make(n))
    {
        using namespace report;
        setMargins(QMarginsF(38, 38, 38, 38));
        setTitle(QStringLiteral("Relatório do VORMEKA"));
        addBand(BandKind::PageHeader, 30).addText(QRectF(0, 0, 300, 20), QStringLiteral("Razão de Lançamentos"));
        Band& cols = addBand(BandKind::ColumnHeader, 20);
        cols.addText(QRectF(0, 0, 70, 20), QStringLiteral("Código"));
        cols.addText(QRectF(80, 0, 90, 20), QStringLiteral("Data"));
        cols.addText(QRectF(180, 0, 300, 20), QStringLiteral("Histórico"));
        cols.addText(QRectF(500, 0, 100, 20), QStringLiteral("Valor"), {}, Qt::AlignRight | Qt::AlignVCenter);
        Band& d = addBand(BandKind::Detail, 40);
        // The data hook gives the spreadsheet a number for the code while the printed text stays a
        // string. The history field has no data hook, so it exports as text.
        d.addField(QRectF(0, 0, 70, 20), [](const PrintContext& c) { return c.row->value(0).toString(); }).data =
            [](const PrintContext& c) { return QVariant(c.row->value(0).toLongLong()); };
        d.addField(QRectF(80, 0, 90, 20), [](const PrintContext& c) { return c.row->value(1).toDate().toString(u"dd/MM/yyyy"); }).data =
            [](const PrintContext& c) { return c.row->value(1); };
        d.addField(QRectF(180, 0, 300, 20), [](const PrintContext& c) { return c.row->value(2).toString(); });
        d.addField(QRectF(500, 0, 100, 20), [](const PrintContext& c) { return QString::number(c.row->value(3).toDouble(), 'f', 2); }, {},
                   Qt::AlignRight | Qt::AlignVCenter)
            .data = [](const PrintContext& c) { return c.row->value(3); };
        Band& f = addBand(BandKind::PageFooter, 20);
        f.addField(QRectF(0, 0, 70, 20), [](const PrintContext& c) { return QStringLiteral("Página %1").arg(c.page); });
        f.addText(QRectF(80, 0, 200, 20), QStringLiteral("Valores em €"));
    }
    report::RowSource& rows() override { return m_rows; }

private:
    static QStringList columns() { return {QStringLiteral("CODE"), QStringLiteral("WHEN"), QStringLiteral("TEXT"), QStringLiteral("AMOUNT")}; }
    static std::vector<QVariantList> make(int n)
    {
        std::vector<QVariantList> out;
        for (int i = 1; i <= n; ++i)
            out.push_back({i, QDate(2024, 1, 1).addDays(i), QStringLiteral("Lançamento nº %1").arg(i), i == 1 ? -1234.5 : (i - 1) * 1.25});
        return out;
    }
    report::MemoryRows m_rows;
};

inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Waits with no timeout. A failing exit is only an EXPECT, so the test goes on and the caller
    // still gets whatever output was produced.
    p.waitForFinished(-1);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QStringList splitPages(const QString& text)
{
    QStringList pages = text.split(u'\f');
    // Each page ends with a form feed, which leaves a blank last piece that is dropped. Non-blank
    // trailing text is kept as a page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

inline QStringList pdfPages(const QString& pdf) { return splitPages(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})); }

// Every filled cell as "A1 <type> <value>", numbers and dates followed by " [<format>]".
inline QStringList xlsxCells(const QString& xlsx)
{
    // Dates print without their time. Floats and dates print with their number format. Other
    // values print with only their Python type name, so ints and strings show no format.
    static const char* script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for c in row:
            v = c.value
            if v is None:
                continue
            t = type(v).__name__
            if t == 'datetime':
                print(f"{c.coordinate} datetime {v.date()} [{c.number_format}]")
            elif t == 'float':
                print(f"{c.coordinate} float {v} [{c.number_format}]")
            else:
                print(f"{c.coordinate} {t} {v}")
)";
    // The Debian interpreter: the one python3-openpyxl is installed for.
    return runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), xlsx}).split(u'\n', Qt::SkipEmptyParts);
}

// The text of an RTF file by page, as unrtf reads it (its HTML output marks page breaks).
inline QStringList rtfPages(const QString& rtf)
{
    // --nopict leaves images out. The pieces between horizontal rules are converted from HTML to
    // plain text and none is dropped, so the page count is one more than the number of rules.
    const QString html = runTool(QStringLiteral("unrtf"), {QStringLiteral("--nopict"), QStringLiteral("--html"), rtf});
    QStringList pages;
    for (const QString& part : html.split(QStringLiteral("<hr>")))
        pages << QTextDocumentFragment::fromHtml(part).toPlainText();
    return pages;
}

} // namespace exporttest
