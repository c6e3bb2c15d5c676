// The asset list tab as a user meets it: the asset window from the menu, "Listagem", ticks by
// mouse and Space, and the labels of the ticked assets.
#include "support/MainWindowFixture.h"
#include "support/PdfText.h"

#include <assets/TCad_Bensat.h>
#include <assets/TelaListagem.h>
#include <db/Dataset.h>
#include <db/Statement.h>
#include <report/Export.h>
#include <reports/ReportOutput.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Replaces the window's report output by writing each report to a PDF in its own temporary
// directory. It keeps the page count and the extracted page text, so the test can check the
// printed labels without a preview or a printer.
class PdfOutput : public reports::ReportOutput {
public:
    void preview(report::Report& r) override
    {
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        pages = report::writePdf(r, pdf);
        text = testsupport::pdfPages(pdf).join(u'\n');
    }
    // Printing takes the same path as preview, so either button fills pages and text.
    void print(report::Report& r) override { preview(r); }
    QTemporaryDir dir;
    QString text;
    int pages = 0;
};

using ListagemWindowTest = testsupport::MainWindowFixture;

} // namespace

TEST_F(ListagemWindowTest, TicksOnTheListingTabPrintTheirLabels)
{
    // Clears every tick and commits with retaining, so the only ticks are the two made below; the
    // 'N' expected on row 2 relies on this.
    db::Statement::exec(sgbd->transaction(data::Db::Bensat), QStringLiteral("update BENSATONIO set SELECAO = 'N'"));
    sgbd->transaction(data::Db::Bensat).commitRetaining();
    command(QStringLiteral("&Bensatonio"));
    auto* asset = front<assets::TCad_Bensat>();
    ASSERT_NE(asset, nullptr);
    PdfOutput out;
    asset->setReportOutput(&out);
    auto* pages = asset->findChild<QTabWidget*>(QStringLiteral("PageControl"));
    auto* tela = asset->findChild<assets::TelaListagem*>(QStringLiteral("TelaListagem"));
    ASSERT_TRUE(pages && tela);
    EXPECT_EQ(pages->tabText(pages->indexOf(tela)), QStringLiteral("Listagem"));
    // The listing dataset is opened only when its tab becomes current. It is closed again when the
    // first tab is shown at the end.
    EXPECT_FALSE(tela->controller().lista().isActive());
    pages->setCurrentWidget(tela);
    db::Dataset& lista = tela->controller().lista();
    ASSERT_TRUE(lista.isActive());
    EXPECT_NE(tela->findChild<QLabel*>(QStringLiteral("LabelFolha")), nullptr);
    EXPECT_EQ(tela->findChild<QLabel*>(QStringLiteral("LabelFolha"))->text(), QStringLiteral("Pimaco 25,4x66,7 mm"));

    // The first row ticked with the mouse, the second with Space.
    QTableView* grid = tela->grid();
    grid->setFocus();
    // Column 9 is the tick column. Clicking the centre of row 0's cell ticks it; Down then Space
    // ticks row 1 and leaves the current row at 1.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 9)).center());
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    // The trimmed column 1 values of the two ticked rows are the text that must appear on the
    // label page.
    const QString first = lista.rowValue(0, 1).toString().trimmed(), second = lista.rowValue(1, 1).toString().trimmed();
    for (int row : {0, 1})
        EXPECT_EQ(grid->model()->index(row, 9).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(lista.rowValue(2, 9).toString(), QStringLiteral("N"));

    QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("EtiquetaTombo")), Qt::LeftButton);
    // Two ticked assets fit on one label page, and printing must show no message.
    EXPECT_EQ(out.pages, 1);
    EXPECT_TRUE(out.text.contains(first) && out.text.contains(second)) << out.text.toStdString();
    EXPECT_TRUE(prompter.shown().empty());

    pages->setCurrentIndex(0);
    EXPECT_FALSE(lista.isActive());
}
