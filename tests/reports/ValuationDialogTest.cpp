// The valuation dialog driven by its widgets; its report written to PDF and read back.
#include "support/MainWindowFixture.h"
#include "support/PdfOutput.h"
#include "support/SuiteFixture.h"

#include <data/Clock.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <db/Dataset.h>
#include <db/Statement.h>
#include <report/Export.h>
#include <reports/TFiltroBensatonio.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Installs a fixed clock, then builds and shows the TFiltroBensatonio dialog with a PdfOutput.
// Each run can then be checked through the recorded tags and the page text read back.
class ValuationDialogTest : public testsupport::SuiteFixture {
protected:
    ValuationDialogTest() : SuiteFixture(true), dados(*sgbd, prompter, session)
    {
        // Set before the dialog is built, so the dialog's default year and month come from the
        // fixed clock and not the real one.
        data::Clock::set(&clock);
        dialog = std::make_unique<reports::TFiltroBensatonio>(env, prompter, output);
        dialog->show();
        QApplication::processEvents();
    }
    // Clears the fixed clock so later tests get the real one. The dialog member is destroyed after
    // this body.
    ~ValuationDialogTest() override { data::Clock::set(nullptr); }

    template <typename W>
    W* child(const char* name)
    {
        // A missing widget records a failure naming it and returns null.
        W* w = dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Replaces the year the way a user would: Ctrl+A selects all, Backspace deletes, then the text
    // is typed. With an empty string, only the clearing happens.
    void typeYear(const QString& text)
    {
        QLineEdit* year = child<QLineEdit>("w_Ano1");
        year->setFocus();
        QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(year, Qt::Key_Backspace);
        QTest::keyClicks(year, text);
    }
    // From the keyboard: the focus on the button, then the space bar.
    void click(const char* name)
    {
        QAbstractButton* b = child<QAbstractButton>(name);
        b->setFocus();
        // Space activates a focused push button and toggles a focused check box, so one helper
        // serves both.
        QTest::keyClick(b, Qt::Key_Space);
    }

    // The fixed moment gives the default year and month and the end-of-month bound seen in the
    // statement.
    data::FixedClock clock{QDateTime(QDate(2025, 6, 20), QTime(10, 0))};
    data::Session session{true, 1, QStringLiteral("Mariana Souza"), 0};
    data::TDados dados;
    report::ReportEnv env{*sgbd, dados, QStringLiteral("Mariana Souza"), {}, {}};
    QTemporaryDir out;
    // Preview and print both write to this one file, so each run replaces the previous pages. tags
    // records 0 for a preview and 1 for a print.
    testsupport::PdfOutput output{out.filePath(QStringLiteral("avaliacao.pdf"))};
    std::unique_ptr<reports::TFiltroBensatonio> dialog;
};

} // namespace

TEST_F(ValuationDialogTest, AYearThatIsNotOneStopsTheRunAndKeepsTheDialog)
{
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Relatório de Bensatônio"));
    EXPECT_EQ(child<QLineEdit>("w_Ano1")->text(), QStringLiteral("2025"));
    QComboBox* month = child<QComboBox>("w_Mes1");
    EXPECT_FALSE(month->isEditable());
    EXPECT_EQ(month->count(), 12);
    EXPECT_EQ(month->currentText(), QStringLiteral("Junho"));

    // The cases are a non-digit, a value below 1, five digits and nothing typed. The empty case
    // must be quoted as two bare apostrophes.
    for (const QString& bad : {QStringLiteral("20x5"), QStringLiteral("0"), QStringLiteral("10000"), QString()}) {
        SCOPED_TRACE(bad.toStdString());
        // Cleared on each pass, so the expected count of one message belongs to this attempt
        // alone.
        prompter.clear();
        typeYear(bad);
        click("Tela");
        ASSERT_EQ(prompter.texts().size(), 1);
        EXPECT_TRUE(prompter.texts().first().contains(QStringLiteral("'%1'").arg(bad))) << prompter.texts().first().toStdString();
        // No run took place, so output recorded no tag.
        EXPECT_TRUE(output.tags.isEmpty());
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(ValuationDialogTest, ShowSectorAndShowSupplierExcludeEachOtherAndTheRunShowsItsStatement)
{
    QCheckBox* sector = child<QCheckBox>("cbExibirSetor");
    QCheckBox* supplier = child<QCheckBox>("cbExibirFornecedor");
    // Checking the supplier box disables the sector box and unchecking it enables it again. The
    // checks below show the same holds the other way round.
    click("cbExibirFornecedor");
    EXPECT_TRUE(supplier->isChecked());
    EXPECT_FALSE(sector->isEnabled());
    click("cbExibirFornecedor");
    EXPECT_FALSE(supplier->isChecked());
    EXPECT_TRUE(sector->isEnabled());
    click("cbExibirSetor");
    EXPECT_TRUE(sector->isChecked());
    EXPECT_FALSE(supplier->isEnabled());
    EXPECT_FALSE(supplier->isChecked());

    typeYear(QStringLiteral("2025"));
    click("Impressora");
    ASSERT_EQ(output.tags, QList<int>{1});
    ASSERT_FALSE(output.pages.isEmpty());
    EXPECT_TRUE(output.pages.first().contains(QStringLiteral("Setor:")));
    EXPECT_TRUE(output.pages.first().contains(QStringLiteral("Mes: Junho")));
    EXPECT_TRUE(output.pages.last().contains(QStringLiteral("Total Geral:")));
    QPlainTextEdit* sql = child<QPlainTextEdit>("SQL");
    EXPECT_TRUE(sql->isReadOnly());
    // The statement box is read-only. With sectors shown, the order puts SETOR after UNIDADE, and
    // :FIM is the last day of the clock's month.
    EXPECT_TRUE(sql->toPlainText().contains(QStringLiteral("ORDER BY UNIDADE, SETOR, GRUPO, PLACA")));
    EXPECT_TRUE(sql->toPlainText().contains(QStringLiteral(":FIM = 30/06/2025 00:00")));

    // The next run grouped by supplier leaves no sector behind.
    click("cbExibirSetor");
    // The sector box is unchecked first because the supplier box stays disabled while the sector
    // box is checked.
    click("cbExibirFornecedor");
    click("Sintetico");
    // The preview adds tag 0 after the earlier print's 1.
    click("Tela");
    ASSERT_EQ(output.tags, (QList<int>{1, 0}));
    const QString all = output.pages.join(QString());
    EXPECT_TRUE(all.contains(QStringLiteral("Fornecedor:")));
    // No "Setor:" on any page shows the previous sector grouping was not carried into this run.
    EXPECT_FALSE(all.contains(QStringLiteral("Setor:")));
    EXPECT_TRUE(all.contains(QStringLiteral("Tipo: Sintetico")));
    EXPECT_TRUE(dialog->isVisible());
}

// The sector ends list every sector of every unit in code order, re-read whenever the
// dialog comes up; the shared sector list keeps that order afterwards.
TEST_F(ValuationDialogTest, SectorListsFollowTheSharedListInCodeOrder)
{
    // The new sector has the highest code, belongs to another unit, and has a description that
    // sorts first. In code order it must come last; ordered by description it would come first.
    db::Statement::exec(sgbd->transaction(data::Db::Bensat),
                        QStringLiteral("INSERT INTO SETOR (SETOR, DESCRICAO, UNIDADE) VALUES (990, 'AAA Setor da outra unidade', 2)"));
    // Hiding and showing the dialog makes it read the sectors again, so the inserted row appears.
    dialog->hide();
    dialog->show();
    QApplication::processEvents();
    QComboBox* from = child<QComboBox>("w_Setor1");
    QComboBox* to = child<QComboBox>("w_Setor2");
    ASSERT_GT(from->count(), 1);
    EXPECT_EQ(from->count(), to->count());
    // Item data holds sector codes, which must rise strictly from item to item.
    for (int i = 1; i < from->count(); ++i)
        EXPECT_LT(from->itemData(i - 1).toLongLong(), from->itemData(i).toLongLong());
    // The end list selects its last entry, the highest code, while the start list stays on its
    // first.
    EXPECT_EQ(to->currentData().toLongLong(), 990);
    EXPECT_EQ(from->currentIndex(), 0);

    // The dataset shared through TDados is ordered by SETOR too, so its last record is the
    // inserted sector.
    db::Dataset& shared = dados.Setor();
    EXPECT_TRUE(shared.selectSql().contains(QStringLiteral("ORDER BY SETOR")));
    shared.last();
    EXPECT_EQ(shared.field(QStringLiteral("SETOR")).value().toLongLong(), 990);
}

namespace {
class ValuationCommandTest : public testsupport::MainWindowFixture {};
} // namespace

TEST_F(ValuationCommandTest, TheMenuCommandOpensOneNonModalDialogAndBringsItBack)
{
    // Opens the dialog from the menu, hides it, then runs the command again. There must still be
    // only one dialog, shown again and non-modal.
    command(QStringLiteral("Avaliação Bensatonial"));
    auto dialogs = principal.findChildren<reports::TFiltroBensatonio*>();
    ASSERT_EQ(dialogs.size(), 1);
    reports::TFiltroBensatonio* dialog = dialogs.first();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    dialog->hide();
    command(QStringLiteral("Avaliação Bensatonial"));
    EXPECT_EQ(principal.findChildren<reports::TFiltroBensatonio*>().size(), 1);
    EXPECT_TRUE(dialog->isVisible());
    // The dialog holds its report even before any run.
    EXPECT_NE(dialog->report(), nullptr);
    // Neither command may raise a message.
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}
