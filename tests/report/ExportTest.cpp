/*
 * Checks that paginated pages saved as XLSX, RTF and PDF read back with typed cells, the expected
 * page texts and encoding escapes, and that saving is all-or-nothing. A Paginator fills a
 * PageStore from the Ledger report, and each save function writes that store to one file.
 * writeXlsx takes the report itself instead, and either uses the report's own spreadsheet writer
 * or builds one from its pages. The failure cases check that no file, partial or temporary,
 * remains at or beside the target name.
 */
#include "ExportFixture.h"

#include <report/DocumentExport.h>
#include <report/Export.h>
#include <report/PageStore.h>
#include <report/Paginator.h>
#include <report/SheetWriter.h>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

TEST(DocumentExportTest, SavedFormatsReadBackWithTypedCellsAndPages)
{
    QTemporaryDir dir;
    exporttest::Ledger report(60);
    PageStore store;
    Paginator(report, store).run();
    // 60 rows at 24 a page give three pages holding 24, 24 and 12 rows.
    ASSERT_EQ(store.pageCount(), 3);

    const QString xlsx = dir.filePath(QStringLiteral("razão.xlsx"));
    saveXlsx(store, xlsx);
    // Header rows, column captions, then the lines: code (number), date, text, amount.
    const QStringList cells = exporttest::xlsxCells(xlsx);
    EXPECT_TRUE(cells.contains(QStringLiteral("A1 str Razão de Lançamentos"))) << cells.join(u'\n').toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("B2 str Data")));
    // Row 3 is the first detail line after the page header row and the caption row. Its code came
    // from the data hook, so it reads back as an int rather than the printed string.
    EXPECT_TRUE(cells.contains(QStringLiteral("A3 int 1")));
    EXPECT_TRUE(cells.contains(QStringLiteral("B3 datetime 2024-01-02 [dd/mm/yyyy]")));
    EXPECT_TRUE(cells.contains(QStringLiteral("C3 str Lançamento nº 1")));
    EXPECT_TRUE(cells.contains(QStringLiteral("D3 float -1234.5 [#,##0.00]")));
    EXPECT_TRUE(cells.contains(QStringLiteral("D4 float 1.25 [#,##0.00]")));
    // 60 lines, a header pair per page, the page number per page.
    EXPECT_EQ(cells.filter(QStringLiteral(" datetime ")).size(), 60);
    EXPECT_EQ(cells.filter(QStringLiteral("Página ")).size(), 3);

    const QString rtf = dir.filePath(QStringLiteral("razão.rtf"));
    saveRtf(store, rtf);
    const QStringList rtfPages = exporttest::rtfPages(rtf);
    ASSERT_EQ(rtfPages.size(), 3);
    EXPECT_TRUE(rtfPages[0].contains(QStringLiteral("Razão de Lançamentos")));
    EXPECT_TRUE(rtfPages[0].contains(QStringLiteral("Lançamento nº 1")));
    EXPECT_TRUE(rtfPages[2].contains(QStringLiteral("Página 3")));
    EXPECT_TRUE(rtfPages[2].contains(QStringLiteral("Lançamento nº 60")));
    QFile raw(rtf);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.contains("Lan\\'e7amento n\\'ba 1")) << "accents as Windows-1252 escapes";
    EXPECT_TRUE(bytes.contains("\\u8364?")) << "a character outside Windows-1252 as a Unicode escape";

    const QString pdf = dir.filePath(QStringLiteral("razão.pdf"));
    savePdf(store, pdf);
    const QStringList pdfPages = exporttest::pdfPages(pdf);
    ASSERT_EQ(pdfPages.size(), 3);
    EXPECT_TRUE(pdfPages[1].contains(QStringLiteral("Página 2")));
}

TEST(DocumentExportTest, AFailedSaveLeavesNoFileAtThatName)
{
    QTemporaryDir dir;
    exporttest::Ledger report(5);
    PageStore store;
    Paginator(report, store).run();
    using Save = void (*)(PageStore&, const QString&);
    // Each saver is tried against a folder that does not exist. Every one must throw and leave the
    // temporary folder empty, hidden files included.
    for (Save save : {Save(&savePdf), Save(&saveXlsx), Save(&saveRtf)}) {
        const QString missing = dir.filePath(QStringLiteral("não/existe/relatório"));
        EXPECT_THROW(save(store, missing), std::runtime_error);
        EXPECT_FALSE(QFile::exists(missing));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "no partial file left behind";
    }
}

namespace {

// A report whose spreadsheet is its own: one cell.
class OwnSheet : public exporttest::Ledger {
public:
    using Ledger::Ledger;
    // Returning true makes writeXlsx keep this file, so nothing is built from the report's pages.
    bool writeSpreadsheet(const QString& fileName) override
    {
        SheetWriter sheet(fileName);
        sheet.text(0, QStringLiteral("própria"));
        sheet.finish();
        return true;
    }
};

} // namespace

TEST(DocumentExportTest, SpreadsheetOfAReportIsItsOwnOrMadeFromItsPages)
{
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("relatório.xlsx"));
    exporttest::Ledger pages(30);
    ASSERT_TRUE(writeXlsx(pages, xlsx));
    EXPECT_TRUE(exporttest::xlsxCells(xlsx).contains(QStringLiteral("D3 float -1234.5 [#,##0.00]")));

    OwnSheet own(30);
    ASSERT_TRUE(writeXlsx(own, xlsx));
    EXPECT_EQ(exporttest::xlsxCells(xlsx), QStringList{QStringLiteral("A1 str própria")});

    // No rows, no pages: no file, and the earlier one is gone.
    exporttest::Ledger empty(0);
    // A report with no rows gives no pages, so writeXlsx reports false and removes the file left
    // by the previous call.
    EXPECT_FALSE(writeXlsx(empty, xlsx));
    EXPECT_FALSE(QFile::exists(xlsx));

    // A writer given up halfway (its rows failed) leaves nothing behind, not even its partial file.
    {
        SheetWriter sheet(xlsx);
        sheet.text(0, QStringLiteral("meio"));
        // The writer goes out of scope without finish(), and that must discard the partial file.
        sheet.nextRow();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}
