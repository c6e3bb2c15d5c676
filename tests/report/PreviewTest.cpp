/*
 * Checks the preview window and direct printing with the ledger report from the export fixture. A
 * ScriptedPrompter collects the messages the window shows. Widgets are found by object name
 * through child. pumpUntil runs the event loop for a bounded number of passes. CountedLedger
 * counts afterPrint runs, so each test can check that rows close exactly once. The tests cover
 * page 1 showing before the layout ends, paging, zoom, saving in three formats, a failed save,
 * printing through the askPrinter hook, timed slices, cancelling, a modal preview that returns
 * when closed, and printReport.
 */
#include "ExportFixture.h"
#include "support/ScriptedPrompter.h"

#include <report/preview/PreviewWindow.h>
#include <report/preview/Printing.h>

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Runs the event loop until the condition holds; a bounded number of passes, not a clock.
bool pumpUntil(const std::function<bool()>& done, int passes = 100000)
{
    // The loop stops as soon as the condition holds; done is checked once more, so the result
    // reflects the state after the last pass.
    for (int i = 0; i < passes && !done(); ++i)
        QCoreApplication::processEvents();
    return done();
}

template <typename T>
T* child(QWidget& w, const char* name)
{
    // EXPECT_NE records a failure naming the missing widget and still returns, so the test goes on
    // to its next check.
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The ledger with a count of the after-print handler's runs (the rows are closed there).
class CountedLedger : public exporttest::Ledger {
public:
    using Ledger::Ledger;
    void afterPrint() override { ++ended; }
    int ended = 0;
};

} // namespace

TEST(PreviewTest, ShowsPageOneWhileLayingOutThenSavesEveryFormat)
{
    QTemporaryDir dir;
    testsupport::ScriptedPrompter prompter;
    // At 24 rows a page, 960 rows make 40 pages.
    CountedLedger report(24 * 40); // 40 pages
    PreviewWindow w(report, prompter);
    // With 8 rows a slice, page 1's 24 rows need three slices, so it shows while the layout goes
    // on.
    w.setSliceRows(8);
    w.start();
    w.resize(900, 700);
    w.show();
    auto* view = child<QLabel>(w, "w_Visao");
    auto* save = child<QToolButton>(w, "w_Salvar");
    ASSERT_TRUE(pumpUntil([&] { return w.currentPage() == 1; }));
    EXPECT_FALSE(w.layoutDone()) << "page 1 shows before the last row is laid out";
    EXPECT_LT(w.pageCount(), 40);
    EXPECT_FALSE(view->pixmap().isNull());
    EXPECT_FALSE(save->isEnabled()) << "saving waits for the whole document";
    // Fitted to the window: the whole page is inside the view.
    EXPECT_EQ(w.zoomMode(), PreviewWindow::Zoom::FitPage);
    // In fit-page mode, the rendered page is no taller than the area that holds it.
    EXPECT_LE(view->pixmap().deviceIndependentSize().height(), child<QWidget>(w, "w_Area")->height());

    ASSERT_TRUE(pumpUntil([&] { return w.layoutDone(); }));
    EXPECT_EQ(w.pageCount(), 40);
    // afterPrint ran exactly once for the whole layout.
    EXPECT_EQ(report.ended, 1);
    EXPECT_EQ(child<QLabel>(w, "w_Pagina")->text(), QStringLiteral("Página 1 de 40"));

    // Paging with the keyboard and the buttons.
    QTest::keyClick(&w, Qt::Key_PageDown);
    QTest::keyClick(&w, Qt::Key_PageDown);
    EXPECT_EQ(w.currentPage(), 3);
    QTest::keyClick(&w, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.currentPage(), 40);
    EXPECT_FALSE(child<QToolButton>(w, "w_Proxima")->isEnabled());
    QTest::mouseClick(child<QToolButton>(w, "w_Primeira"), Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), 1);
    // The fitted zoom is kept to compare with page-width mode.
    const double fitted = w.zoom();
    QTest::mouseClick(child<QToolButton>(w, "w_LarguraPagina"), Qt::LeftButton);
    EXPECT_GT(w.zoom(), fitted) << "a portrait page is narrower than tall: page width zooms in";
    QTest::mouseClick(child<QToolButton>(w, "w_Ampliar"), Qt::LeftButton);
    EXPECT_EQ(w.zoomMode(), PreviewWindow::Zoom::Fixed);

    // Save: PDF is proposed first; a name without suffix takes the chosen filter's.
    QString proposed;
    QString answer;
    QString chosenFilter;
    // The hook receives the proposed filter, may replace it to choose another, and returns the
    // file name to write; an empty chosenFilter leaves the proposal as it is.
    w.askSaveName = [&](QString& filter) {
        proposed = filter;
        if (!chosenFilter.isEmpty())
            filter = chosenFilter;
        return answer;
    };
    answer = dir.filePath(QStringLiteral("razão.pdf"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(proposed.contains(QStringLiteral("*.pdf")));
    EXPECT_TRUE(PreviewWindow::saveFilters().startsWith(QStringLiteral("Documento PDF (*.pdf)")));
    const QStringList pdf = exporttest::pdfPages(answer);
    ASSERT_EQ(pdf.size(), 40);
    // Row 960 is the last one, so it must appear on page 40.
    EXPECT_TRUE(pdf[39].contains(QStringLiteral("Lançamento nº 960")));

    answer = dir.filePath(QStringLiteral("planilha"));
    // The name has no suffix, so the chosen filter adds .xlsx.
    chosenFilter = QStringLiteral("Planilha do Excel (*.xlsx)");
    QTest::mouseClick(save, Qt::LeftButton);
    const QStringList cells = exporttest::xlsxCells(answer + QStringLiteral(".xlsx"));
    EXPECT_TRUE(cells.contains(QStringLiteral("D3 float -1234.5 [#,##0.00]")));
    // One datetime cell per row: 960.
    EXPECT_EQ(cells.filter(QStringLiteral(" datetime ")).size(), 960);

    answer = dir.filePath(QStringLiteral("texto.rtf"));
    // The PDF filter is proposed again, but the .rtf name still yields RTF pages.
    chosenFilter.clear();
    QTest::mouseClick(save, Qt::LeftButton);
    const QStringList rtf = exporttest::rtfPages(answer);
    ASSERT_EQ(rtf.size(), 40);
    EXPECT_TRUE(rtf[39].contains(QStringLiteral("Página 40")));

    // An unwritable target: a message, and the preview stays.
    answer = dir.filePath(QStringLiteral("falta/pasta.pdf"));
    QTest::mouseClick(save, Qt::LeftButton);
    // Exactly one message reached the prompter, and no dialog blocked the test.
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts()[0].startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << prompter.texts()[0].toStdString();
    EXPECT_TRUE(w.isVisible());

    // Print asks with the dialog, then prints what is shown.
    const QString printed = dir.filePath(QStringLiteral("impresso.pdf"));
    bool asked = false;
    // The hook sends the output to a PDF file and returns true, as if the dialog had been
    // accepted.
    w.askPrinter = [&](QPrinter& printer) {
        asked = true;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    QTest::mouseClick(child<QToolButton>(w, "w_Imprimir"), Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(exporttest::pdfPages(printed).size(), 40);
}

TEST(PreviewTest, TimedSlicesShowPageOneAsSoonAsItIsComplete)
{
    // A long report in time-bounded slices: page 1 must not wait for the first slice's whole
    // time budget (the rows of a memory report would fill many pages in it).
    testsupport::ScriptedPrompter prompter;
    // No slice size is set, so the layout runs in time-bounded slices.
    CountedLedger report(24 * 400);
    PreviewWindow w(report, prompter);
    w.start();
    w.show();
    ASSERT_TRUE(pumpUntil([&] { return w.currentPage() == 1; }));
    EXPECT_LE(w.pageCount(), 3) << "the layout stops at the first check after page 1 is complete";
    ASSERT_TRUE(pumpUntil([&] { return w.layoutDone(); }));
    EXPECT_EQ(w.pageCount(), 400);
    EXPECT_EQ(w.currentPage(), 1);
}

TEST(PreviewTest, CancelStopsTheLayoutAndKeepsItsPages)
{
    testsupport::ScriptedPrompter prompter;
    CountedLedger report(24 * 200);
    PreviewWindow w(report, prompter);
    // One page per slice, so cancelling lands between pages.
    w.setSliceRows(24);
    w.start();
    w.show();
    ASSERT_TRUE(pumpUntil([&] { return w.pageCount() >= 3; }));
    auto* cancel = child<QPushButton>(w, "w_Cancelar");
    ASSERT_TRUE(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(w.layoutDone());
    EXPECT_EQ(report.ended, 1) << "the report's rows are closed at once";
    const int pages = w.pageCount();
    EXPECT_LT(pages, 200);
    // Further event passes add no pages once the layout is cancelled.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(w.pageCount(), pages);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_TRUE(child<QToolButton>(w, "w_Salvar")->isEnabled()) << "the pages laid out so far can be saved";
    EXPECT_TRUE(child<QLabel>(w, "w_Situacao")->text().startsWith(QStringLiteral("Relatório cancelado")));
}

TEST(PreviewTest, PreviewReturnsWhenClosedAndASecondRequestReturnsAtOnce)
{
    testsupport::ScriptedPrompter prompter;
    CountedLedger report(30);
    bool secondReturned = false;
    bool wasMaximized = false;
    // preview blocks in its own event loop, so this zero-delay timer runs inside it and finds the
    // visible window.
    QTimer::singleShot(0, [&] {
        QWidget* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == u"PreviewWindow" && top->isVisible())
                window = top;
        ASSERT_NE(window, nullptr);
        wasMaximized = window->isMaximized() || (window->windowState() & Qt::WindowMaximized);
        // A second preview of the same report, made while the first shows, returns at once without
        // a second window.
        preview(report, prompter); // the same report while its preview shows
        secondReturned = true;
        // Escape closes the window and lets the outer preview call return.
        QTest::keyClick(window, Qt::Key_Escape);
    });
    preview(report, prompter);
    EXPECT_TRUE(secondReturned);
    EXPECT_TRUE(wasMaximized);
    // afterPrint ran once across both requests.
    EXPECT_EQ(report.ended, 1);
}

TEST(PreviewTest, PrintOperationPrintsOneCopyWithoutADialog)
{
    QTemporaryDir dir;
    exporttest::Ledger report(30);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("direto.pdf")));
    // The copy count of 3 is reset to 1; 30 rows make 2 pages, and printReport returns that count.
    printer.setCopyCount(3);
    EXPECT_EQ(printReport(report, printer), 2);
    EXPECT_EQ(printer.copyCount(), 1);
    const QStringList pages = exporttest::pdfPages(printer.outputFileName());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Razão de Lançamentos")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Lançamento nº 30")));
    // pdfinfo reads the document's metadata.
    const QString info = exporttest::runTool(QStringLiteral("pdfinfo"), {printer.outputFileName()});
    EXPECT_TRUE(info.contains(QStringLiteral("Relatório do VORMEKA"))) << info.toStdString();
}
