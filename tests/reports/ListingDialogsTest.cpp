// The listings' criteria dialogs driven by their widgets from the keyboard, the sectors
// form's print button and the listing commands of the main window.
#include "report/ExportFixture.h"
#include "support/MainWindowFixture.h"
#include "support/PdfOutput.h"
#include "support/SuiteFixture.h"
#include "support/Widgets.h"

#include <assets/TCad_Setores.h>
#include <assets/TEscolheUnidade.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <db/Statement.h>
#include <report/preview/PreviewWindow.h>
#include <reports/TFiltroBensat.h>
#include <reports/TFiltroEntradas.h>
#include <reports/TFiltroSubGrupo.h>
#include <reports/TListaBensGrupo.h>
#include <reports/TListaBensSetor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using reports::TFiltroBensat;

namespace {

using testsupport::child;

// From the keyboard: the focus on the control, then the key.
void press(QWidget* parent, const char* name, Qt::Key key = Qt::Key_Space)
{
    QWidget* w = child<QWidget>(parent, name);
    w->setFocus();
    // Space by default, which toggles a check box or presses a button. The tests also send Home
    // and End to pick the first or last entry of a list.
    QTest::keyClick(w, key);
}

class ListingDialogsTest : public testsupport::SuiteFixture {
protected:
    // Passes the demo flag on to SuiteFixture, and the empty-database suite below passes false.
    // The fixed clock is set before any dialog is built and cleared by the destructor.
    explicit ListingDialogsTest(bool demo = true) : SuiteFixture(demo), dados(*sgbd, prompter, session) { data::Clock::set(&clock); }
    ~ListingDialogsTest() override { data::Clock::set(nullptr); }

    // Reads the first column of the first row as a 64-bit integer, or -1 when the statement
    // returns no row.
    qint64 scalar(const QString& sql, data::Db db = data::Db::Bensat)
    {
        db::Statement st(sgbd->transaction(db), sql);
        st.open();
        return st.fetch() ? st.asInt64(0) : -1;
    }
    void exec(const QString& sql, data::Db db)
    {
        db::Statement::exec(sgbd->transaction(db), sql, {});
        // Committed while keeping the transaction open, so dialogs built afterwards read the
        // change.
        sgbd->transaction(db).commitRetaining();
    }
    TFiltroBensat& bensat(const QString& caption)
    {
        // One dialog is made on first use and reused. Later calls only change its caption and show
        // it again, which is how one dialog runs the group, supplier and sector listings.
        if (!filtro) {
            filtro = std::make_unique<TFiltroBensat>(env, prompter, output);
            // Each run's count, read before the dialog frees the listing.
            output.inspect = [this](report::Report& r) {
                // A group listing reports its count, and a sector listing is counted as active
                // plus written-off assets. Any other report leaves listed unchanged.
                if (auto* g = dynamic_cast<reports::TListaBensGrupo*>(&r))
                    listed = g->count();
                else if (auto* s = dynamic_cast<reports::TListaBensSetor*>(&r))
                    listed = s->active() + s->writtenOff();
            };
        }
        filtro->setWindowTitle(caption);
        filtro->show();
        QApplication::setActiveWindow(filtro.get());
        return *filtro;
    }

    data::FixedClock clock{QDateTime(QDate(2025, 6, 20), QTime(10, 0))};
    data::Session session{true, 1, QStringLiteral("Mariana Souza"), 0};
    data::TDados dados;
    report::ReportEnv env{*sgbd, dados, QStringLiteral("Mariana Souza"), {}, {}};
    QTemporaryDir out;
    // Every run writes the same file. The tests read lines, params and all() as the last run's
    // values, while tags gains one entry per run.
    testsupport::PdfOutput output{out.filePath(QStringLiteral("listagem.pdf"))};
    std::unique_ptr<TFiltroBensat> filtro;
    // Stays -1 until a run reports a count, so a run that prints nothing countable shows up in the
    // comparisons.
    qint64 listed = -1;
};

class EmptyListingDialogsTest : public ListingDialogsTest {
protected:
    // Builds the suite without the demo data; its test finds no unit registered.
    EmptyListingDialogsTest() : ListingDialogsTest(false) {}
};

} // namespace

TEST_F(ListingDialogsTest, ASupplierRunLeavesNothingBehindForTheNextGroupRun)
{
    TFiltroBensat& d = bensat(TFiltroBensat::kPorGrupo);
    EXPECT_TRUE(d.isModal());
    EXPECT_TRUE(child<QCheckBox>(&d, "cbUnidade")->isChecked());
    EXPECT_FALSE(child<QGroupBox>(&d, "RadioGroup1")->isVisibleTo(&d)) << "the demo company's type is 1";
    // The unit criterion is ticked by default. Pressing it unticks it and disables the unit list,
    // so the query has only the (1=1) condition and lists every asset.
    press(&d, "cbUnidade");
    EXPECT_FALSE(child<QComboBox>(&d, "w_Unidade")->isEnabled());
    press(&d, "Tela");
    const qint64 assets = scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO"));
    EXPECT_EQ(output.lines,
              (QStringList{QStringLiteral("SELECT * FROM BENSATONIO"), QStringLiteral("WHERE (1=1) "), QStringLiteral("ORDER BY UNIDADE, GRUPO, SETOR ASC")}));
    EXPECT_EQ(listed, assets);
    EXPECT_TRUE(output.all().contains(QStringLiteral("Grupo: ")));

    // The same dialog, retitled for suppliers. Its WHERE line is empty and the page has the
    // supplier heading, not the group one, so nothing of the first run's criteria carries over.
    bensat(TFiltroBensat::kPorFornecedor);
    press(&d, "Impressora");
    EXPECT_EQ(output.lines.value(1), QString());
    EXPECT_EQ(listed, assets);
    EXPECT_TRUE(output.all().contains(QStringLiteral("Fornecedor: ")));
    EXPECT_FALSE(output.all().contains(QStringLiteral("Grupo: ")));

    bensat(TFiltroBensat::kPorGrupo);
    press(&d, "Tela");
    EXPECT_TRUE(output.all().contains(QStringLiteral("Grupo: ")));
    EXPECT_FALSE(output.all().contains(QStringLiteral("Fornecedor: ")));
    EXPECT_TRUE(output.all().contains(QStringLiteral("Listagem Bens por Grupo Bensatonial")));
    // Three runs so far, one tag each, with the printer run's tag differing from the two screen
    // runs'.
    EXPECT_EQ(output.tags, (QList<int>{0, 1, 0}));
    EXPECT_TRUE(d.isVisible()) << "the dialog stays open for another run";

    // A caption the dialog does not know runs nothing.
    bensat(QStringLiteral("Outra listagem"));
    press(&d, "Tela");
    // Still three tags: the unknown caption ran nothing and raised no message.
    EXPECT_EQ(output.tags.size(), 3);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(ListingDialogsTest, ACriterionClearedAfterARunLeavesNothingOfItInTheNext)
{
    TFiltroBensat& d = bensat(TFiltroBensat::kPorGrupo);
    // Ticking the sector criterion enables the range, and Home on its end picks the first sector.
    press(&d, "cbSetor");
    press(&d, "w_Setor2", Qt::Key_Home);
    press(&d, "Tela");
    EXPECT_TRUE(output.lines.value(1).contains(QStringLiteral("SETOR BETWEEN :SETOR1 AND :SETOR2")));
    EXPECT_TRUE(output.params.contains(QStringLiteral("SETOR1")));
    EXPECT_TRUE(output.all().contains(QStringLiteral("Setor(es) de ")));
    // The unit criterion is still ticked from the default, so UNIDADE is bound and printed in the
    // summary.
    const qint64 unit = output.params.value(QStringLiteral("UNIDADE")).toLongLong();
    EXPECT_TRUE(output.all().contains(QStringLiteral("Unidade: %1").arg(unit)));

    press(&d, "cbSetor");
    press(&d, "Tela");
    EXPECT_FALSE(output.lines.join(u'\n').contains(QStringLiteral("SETOR BETWEEN")));
    EXPECT_FALSE(output.params.contains(QStringLiteral("SETOR1")));
    EXPECT_FALSE(output.all().contains(QStringLiteral("Setor(es) de ")));
    // With the sector criterion cleared, the count equals the unit-only count, so no sector
    // condition remains.
    EXPECT_EQ(listed, scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE UNIDADE = %1").arg(unit)));

    // A sector range that holds no asset prints no page.
    press(&d, "cbSetor");
    // End on the start and Home on the end put the range's ends in reverse list order.
    press(&d, "w_Setor1", Qt::Key_End);
    press(&d, "w_Setor2", Qt::Key_Home);
    const int pagesBefore = output.tags.size();
    press(&d, "Tela");
    EXPECT_EQ(output.tags.size(), pagesBefore + 1);
    // The empty-page check applies only when the bound start is larger than the end as numbers,
    // since the list order need not be numeric.
    if (output.params.value(QStringLiteral("SETOR1")).toInt() > output.params.value(QStringLiteral("SETOR2")).toInt()) {
        EXPECT_EQ(output.pageCount, 0);
    }
}

TEST_F(ListingDialogsTest, EachOriginListsTheSameAssetsByGroupBySupplierAndBySector)
{
    // Company type 0 shows the origin group with two items and no third.
    exec(QStringLiteral("UPDATE EMPRESAS SET TIPOEMPRESA = '0'"), data::Db::Fatura);
    TFiltroBensat& d = bensat(TFiltroBensat::kPorGrupo);
    ASSERT_TRUE(child<QGroupBox>(&d, "RadioGroup1")->isVisibleTo(&d));
    EXPECT_EQ(child<QRadioButton>(&d, "Origem1")->text(), QStringLiteral("Bensatônio do Estado"));
    EXPECT_EQ(child<QRadioButton>(&d, "Origem2")->text(), QStringLiteral("Bensatônio da Unidade"));
    EXPECT_EQ(d.findChild<QRadioButton*>(QStringLiteral("Origem3")), nullptr);
    // Unticks the unit, so assets of every unit are counted.
    press(&d, "cbUnidade");
    const std::pair<const char*, const char*> items[] = {{"Origem1", "PLACA"}, {"Origem2", "PLACA2"}};
    for (const auto& [item, tag] : items) {
        SCOPED_TRACE(item);
        press(&d, item);
        // Each origin is expected to select the assets whose tag column is set: PLACA for Origem1
        // and PLACA2 for Origem2.
        const qint64 expected = scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE %1 IS NOT NULL").arg(QString::fromLatin1(tag)));
        for (const QString& caption : {TFiltroBensat::kPorGrupo, TFiltroBensat::kPorFornecedor, TFiltroBensat::kPorSetor}) {
            SCOPED_TRACE(caption.toStdString());
            // Reset before each run, so a run that reports no count fails the comparison.
            listed = -1;
            bensat(caption);
            press(&d, "Tela");
            EXPECT_EQ(listed, expected);
        }
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(ListingDialogsTest, TheCustomersOriginItemsAndACompanyTypeThatIsNoNumber)
{
    // Type 3 with a CNPJ gives four origin items, Origem0 to Origem3, with Origem0 ticked.
    exec(QStringLiteral("UPDATE EMPRESAS SET TIPOEMPRESA = '3', CNPJ = '12345678000195'"), data::Db::Fatura);
    {
        TFiltroBensat d(env, prompter, output);
        QStringList items;
        for (int i = 0; i < 4; ++i)
            items << child<QRadioButton>(&d, QStringLiteral("Origem%1").arg(i).toLatin1().constData())->text();
        EXPECT_EQ(items, (QStringList{QStringLiteral("Todos"), QStringLiteral("Tombo HVRZ"), QStringLiteral("Tombo ZEZ"), QStringLiteral("Tombo PVRZ")}));
        EXPECT_TRUE(child<QGroupBox>(&d, "RadioGroup1")->isVisibleTo(&d));
        EXPECT_TRUE(child<QRadioButton>(&d, "Origem0")->isChecked());
    }
    exec(QStringLiteral("UPDATE EMPRESAS SET TIPOEMPRESA = 'X'"), data::Db::Fatura);
    // Reopened so the dataset reads the new type; a type that is not a number hides the origin
    // group.
    dados.Empresas().reopen();
    TFiltroBensat d(env, prompter, output);
    EXPECT_FALSE(child<QGroupBox>(&d, "RadioGroup1")->isVisibleTo(&d));
}

TEST_F(EmptyListingDialogsTest, NoUnitOrAnEmptyTickedListSaysSoAndRunsNothing)
{
    {
        // Without demo data there is no unit. The run stops with one message about the unit, and
        // the dialog stays open.
        reports::TFiltroEntradas entradas(env, prompter, output);
        entradas.show();
        press(&entradas, "Tela");
        ASSERT_EQ(prompter.texts().size(), 1);
        EXPECT_TRUE(prompter.texts().first().contains(QStringLiteral("unidade")));
        EXPECT_TRUE(entradas.isVisible());
    }
    prompter.clear();
    TFiltroBensat& d = bensat(TFiltroBensat::kPorGrupo);
    press(&d, "Tela");
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().first().contains(QStringLiteral("unidade")));
    EXPECT_TRUE(d.isVisible());

    exec(QStringLiteral("INSERT INTO FILIAL (FILIAL, DESCRICAO) VALUES (1, 'Sede')"), data::Db::Bensat);
    // Closed so the next read of the unit dataset sees the new unit.
    dados.Filial().close();
    // Hidden first, so bensat shows it again under the sector caption.
    d.hide();
    bensat(TFiltroBensat::kPorSetor);
    // With the group criterion ticked in the empty database, the message names Grupo. tags stays
    // empty, since no listing has run in this test.
    press(&d, "cbGrupo");
    prompter.clear();
    press(&d, "Tela");
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().first().contains(QStringLiteral("Grupo"))) << prompter.texts().first().toStdString();
    EXPECT_TRUE(output.tags.isEmpty());
}

TEST_F(ListingDialogsTest, SubGroupDialogAllOneGroupAndOneSubGroup)
{
    reports::TFiltroSubGrupo d(env, prompter, output);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Filtro Grupo / Sub-Grupo"));
    auto* allGroups = child<QCheckBox>(&d, "TodosGrupos");
    auto* all = child<QCheckBox>(&d, "Todos");
    auto* group = child<QComboBox>(&d, "w_Grupo");
    auto* subGroup = child<QComboBox>(&d, "w_SubGrupo");
    // The dialog opens with all groups ticked, its sub-group box ticked and disabled, and the
    // group list disabled on its first row.
    EXPECT_TRUE(allGroups->isChecked());
    EXPECT_TRUE(all->isChecked());
    EXPECT_FALSE(all->isEnabled());
    EXPECT_FALSE(group->isEnabled());
    EXPECT_EQ(group->currentIndex(), 0) << "the list opens on its first row";

    press(&d, "Tela");
    // With every group, the third line of the statement is empty and nothing is bound; the page
    // total matches the table's count.
    EXPECT_EQ(output.lines.value(2), QString());
    EXPECT_TRUE(output.params.isEmpty());
    EXPECT_TRUE(output.all().contains(QStringLiteral("Total de Bens: %1 ").arg(scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO")))));

    // Unticking all groups enables the group list and the sub-group box. The sub-group list stays
    // disabled until that box is unticked.
    press(&d, "TodosGrupos");
    EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(all->isEnabled());
    EXPECT_FALSE(subGroup->isEnabled());
    // A group that has assets with a sub-group.
    const qint64 chosen = scalar(QStringLiteral("SELECT FIRST 1 G.GRUPO FROM GRUPOP G WHERE EXISTS (SELECT 1 FROM BENSATONIO B JOIN GRUPO1 S ON S.GRUPO = "
                                                "B.GRUPO1 WHERE B.GRUPO = G.GRUPO AND S.GRUPOP = G.GRUPO) ORDER BY G.DESCRICAO DESC"));
    group->setFocus();
    // Moves down one entry at a time, at most count times, stopping on the chosen group.
    for (int i = 0; i < group->count() && group->currentData().toLongLong() != chosen; ++i)
        QTest::keyClick(group, Qt::Key_Down);
    ASSERT_EQ(group->currentData().toLongLong(), chosen);
    press(&d, "Impressora");
    EXPECT_EQ(output.lines.value(2), QStringLiteral("WHERE GRUPO=:GRUPO"));
    // The group is bound as an int.
    EXPECT_EQ(output.params, (QVariantMap{{QStringLiteral("GRUPO"), static_cast<int>(chosen)}}));
    EXPECT_EQ(d.report()->grandTotal().items, scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE GRUPO = %1").arg(chosen)));

    // Unticking the sub-group box enables its list, and the statement then filters on both the
    // group and the sub-group shown.
    press(&d, "Todos");
    EXPECT_TRUE(subGroup->isEnabled());
    ASSERT_GT(subGroup->count(), 0);
    const qint64 sub = subGroup->currentData().toLongLong();
    press(&d, "Tela");
    EXPECT_EQ(output.lines.value(2), QStringLiteral("WHERE GRUPO=:GRUPO AND GRUPO1=:GRUPO1"));
    EXPECT_EQ(d.report()->grandTotal().items,
              scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE GRUPO = %1 AND GRUPO1 = %2").arg(chosen).arg(sub)));

    // Opened again, it keeps the user's choice.
    d.hide();
    // Hiding and showing again keep the chosen group. Ticking all groups again restores the
    // opening state of both boxes and the list.
    d.show();
    EXPECT_EQ(group->currentData().toLongLong(), chosen);
    press(&d, "TodosGrupos");
    EXPECT_TRUE(all->isChecked());
    EXPECT_FALSE(all->isEnabled());
    EXPECT_FALSE(group->isEnabled());
}

TEST_F(ListingDialogsTest, GroupSectorListingForAUnitRangeClosesTheDialog)
{
    reports::TFiltroEntradas d(env, prompter, output);
    // In group/sector mode the date box is hidden, and the unit range opens from the first unit to
    // the last.
    d.setMode(reports::TFiltroEntradas::Mode::GroupSector);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Listagem de Bens (Grupo/Setor)"));
    EXPECT_FALSE(child<QGroupBox>(&d, "GroupData")->isVisibleTo(&d));
    auto* from = child<QComboBox>(&d, "w_Convenio1");
    auto* to = child<QComboBox>(&d, "w_Convenio2");
    EXPECT_EQ(from->currentIndex(), 0);
    EXPECT_EQ(to->currentIndex(), to->count() - 1);
    // Home on the end makes both ends the first unit.
    press(&d, "w_Convenio2", Qt::Key_Home);
    const qint64 unit = from->currentData().toLongLong();
    press(&d, "Tela");
    // Unlike the other dialogs, this run closes the dialog as accepted.
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(output.lines.value(3), QStringLiteral("where p.unidade between :UNIDADE1 and :UNIDADE2"));
    EXPECT_EQ(output.lines.value(4), QStringLiteral("order by setor.DESCRICAO"));
    EXPECT_EQ(output.params.value(QStringLiteral("UNIDADE1")).toLongLong(), unit);
    EXPECT_EQ(output.params.value(QStringLiteral("UNIDADE2")).toLongLong(), unit);
    const QString all = output.all();
    EXPECT_TRUE(all.contains(QStringLiteral("Listagem Bens Bensatoniais")));
    EXPECT_TRUE(all.contains(QStringLiteral("xListaBensGrupoSetor")));
    // Assets of other units, and those without a sector, are left out.
    const qint64 rows = scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE SETOR IS NOT NULL AND UNIDADE = %1").arg(unit));
    ASSERT_GT(rows, 0);
    // At least one asset of another unit exists, so the count below shows that such assets were
    // left out.
    const qint64 others = scalar(QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE UNIDADE <> %1").arg(unit));
    EXPECT_GT(others, 0);
    // One line per asset, each ending with its state.
    const QRegularExpression stateAtEnd(QStringLiteral("\\s(ÓTIMO|BOM|REGULAR|RUIM|PÉSSIMO)\\s*$"), QRegularExpression::MultilineOption);
    // Each line ending in a state word is one asset of the unit with a sector, so the match count
    // must equal the row count.
    EXPECT_EQ(all.count(stateAtEnd), rows);
}

TEST_F(ListingDialogsTest, TheSectorsFormPrintsASectorOfItsUnitOrAsksForTheUnit)
{
    // The form prints through this fixture's output instead of its own.
    auto form = assets::TCad_Setores::create({*sgbd, prompter, session, data::Clock::current(), exeDir.path(), {}}, dados);
    form->setReportOutput(&output);
    form->show();
    QApplication::setActiveWindow(form.get());
    db::Dataset& sectors = form->controller().dataset();
    const qint64 withUnit = scalar(QStringLiteral("SELECT FIRST 1 SETOR FROM SETOR WHERE UNIDADE IS NOT NULL AND EXISTS (SELECT 1 FROM BENSATONIO B "
                                                  "WHERE B.SETOR = SETOR.SETOR AND B.UNIDADE = SETOR.UNIDADE)"));
    // A sector bound to a unit and holding assets of that unit, made current before printing.
    ASSERT_TRUE(sectors.locate({QStringLiteral("SETOR")}, {withUnit}));
    press(form.get(), "Imprimir");
    ASSERT_EQ(output.tags, (QList<int>{0}));
    const qint64 unit = scalar(QStringLiteral("SELECT UNIDADE FROM SETOR WHERE SETOR = %1").arg(withUnit));
    // The sector's own unit is bound with the sector, both as ints, without asking the user.
    EXPECT_EQ(output.params, (QVariantMap{{QStringLiteral("UNIDADE"), static_cast<int>(unit)}, {QStringLiteral("SETOR"), static_cast<int>(withUnit)}}));
    EXPECT_TRUE(output.all().contains(QStringLiteral("Bens por Setor")));
    EXPECT_TRUE(output.all().contains(QStringLiteral("Setor:")));

    // A sector of every unit: the unit is chosen first.
    const qint64 shared = scalar(QStringLiteral("SELECT FIRST 1 SETOR FROM SETOR WHERE UNIDADE IS NULL ORDER BY SETOR"));
    ASSERT_TRUE(sectors.locate({QStringLiteral("SETOR")}, {shared}));
    bool chosen = false;
    // Runs once the unit chooser's modal loop starts. Down picks the second row, Tela prints and
    // Fechar closes the chooser. A failed ASSERT here ends only this lambda, which is why the
    // chosen flag is checked afterwards.
    QTimer::singleShot(0, [&] {
        auto* choice = qobject_cast<assets::TEscolheUnidade*>(QApplication::activeModalWidget());
        ASSERT_NE(choice, nullptr);
        auto* list = child<QTableView>(choice, "Lista");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        press(choice, "Tela");
        chosen = true;
        press(choice, "Fechar");
    });
    press(form.get(), "Imprimir");
    ASSERT_TRUE(chosen);
    const qint64 lastUnit = scalar(QStringLiteral("SELECT MAX(FILIAL) FROM FILIAL")); // the second of two
    EXPECT_EQ(output.params, (QVariantMap{{QStringLiteral("UNIDADE"), static_cast<int>(lastUnit)}, {QStringLiteral("SETOR"), static_cast<int>(shared)}}));
    // A second run is recorded, with the unit taken from the chooser.
    EXPECT_EQ(output.tags.size(), 2);
}

namespace {

class ListingCommandsTest : public testsupport::MainWindowFixture {
protected:
    // Runs the command; the preview it opens is saved to the file, then closed.
    QStringList previewSaved(const QString& caption, const QString& file)
    {
        bool saved = false;
        // Queued before the command, so it runs inside the loop the preview opens. It finds the
        // visible preview window, waits for its layout, answers the save-name question with file,
        // saves, and closes the window with Escape.
        QTimer::singleShot(0, [&] {
            report::PreviewWindow* window = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<report::PreviewWindow*>(top); w && w->isVisible())
                    window = w;
            ASSERT_NE(window, nullptr);
            while (!window->layoutDone())
                QCoreApplication::processEvents();
            // The name returned here is where Salvar writes. The tests pass .pdf names and one
            // .xlsx name, which is read back with xlsxCells.
            window->askSaveName = [&](QString&) { return file; };
            QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("w_Salvar")), Qt::LeftButton);
            saved = true;
            QTest::keyClick(window, Qt::Key_Escape);
        });
        command(caption);
        EXPECT_TRUE(saved);
        // Only PDF files are read back here; any other name returns an empty list.
        return file.endsWith(u".pdf") ? testsupport::pdfPages(file) : QStringList();
    }
    QTemporaryDir out;
};

} // namespace

TEST_F(ListingCommandsTest, PlainListingsPreviewAtOnceAndFollowTheSharedDatasets)
{
    // The listing follows the shared sector dataset. With FILIAL 1 and ORDER BY SETOR, the two
    // sectors must appear in that order.
    dados.Setor().setParam(QStringLiteral("FILIAL"), 1);
    dados.Setor().setOrderBy(QStringLiteral("ORDER BY SETOR"));
    const QString sectors = previewSaved(QStringLiteral("&Listagem de Setores"), out.filePath(QStringLiteral("setores.pdf"))).join(QString());
    EXPECT_TRUE(sectors.contains(QStringLiteral("Listagem de Setores")));
    const qsizetype first = sectors.indexOf(QStringLiteral("Tecnologia da Informação"));
    const qsizetype third = sectors.indexOf(QStringLiteral("Recepção Central"));
    EXPECT_TRUE(first >= 0 && third > first) << sectors.toStdString();

    EXPECT_TRUE(previewSaved(QStringLiteral("L&istagem de Grupos Bensatoniais"), out.filePath(QStringLiteral("grupos.pdf")))
                    .join(QString())
                    .contains(QStringLiteral("Listagem de Grupos Bensatoniais")));
    EXPECT_TRUE(previewSaved(QStringLiteral("&Bens Bensatoniais"), out.filePath(QStringLiteral("bens.pdf"))).join(QString()).contains(QStringLiteral("Listagem Bens")));
    // Saved as a spreadsheet, whose cells are read back instead of PDF text.
    const QString xlsx = out.filePath(QStringLiteral("alfabetica.xlsx"));
    previewSaved(QStringLiteral("Listagem por Ordem Alfabetica"), xlsx);
    const QString cells = exporttest::xlsxCells(xlsx).join(u'\n');
    EXPECT_TRUE(cells.contains(QStringLiteral("Listagem Bens Bensatoniais por Ordem Alfabetica")));
    EXPECT_TRUE(cells.contains(QStringLiteral("Cadeira Giratória com Braços"))) << cells.left(2000).toStdString();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(ListingCommandsTest, OneCriteriaDialogServesTheThreeListingsAndEachCommandSetsItsCaption)
{
    command(QStringLiteral("Listagem de Bens Por Grupo"));
    // One dialog object is a child of the main window; each command reuses it and only changes its
    // title.
    auto dialogs = principal.findChildren<TFiltroBensat*>();
    ASSERT_EQ(dialogs.size(), 1);
    TFiltroBensat* d = dialogs.first();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), TFiltroBensat::kPorGrupo);
    d->hide();
    command(QStringLiteral("Listagem de Bens por Fornecedor"));
    EXPECT_EQ(d->windowTitle(), TFiltroBensat::kPorFornecedor);
    d->hide();
    command(QStringLiteral("Listagem de Bens por Setor"));
    EXPECT_EQ(d->windowTitle(), TFiltroBensat::kPorSetor);
    d->hide();
    // Still one dialog after three commands.
    EXPECT_EQ(principal.findChildren<TFiltroBensat*>().size(), 1);

    command(QStringLiteral("Listagem de Bens (Grupo/Setor)"));
    auto* entradas = principal.findChild<reports::TFiltroEntradas*>();
    ASSERT_NE(entradas, nullptr);
    EXPECT_TRUE(entradas->isVisible());
    EXPECT_EQ(entradas->windowTitle(), QStringLiteral("Listagem de Bens (Grupo/Setor)"));
    entradas->hide();

    // Closed before the command, which must open it again for the dialog.
    dados.SubGrupo().close();
    command(QStringLiteral("Listagem de Bens por Sub-Grupo"));
    auto* subGrupo = principal.findChild<reports::TFiltroSubGrupo*>();
    ASSERT_NE(subGrupo, nullptr);
    EXPECT_TRUE(subGrupo->isVisible());
    EXPECT_TRUE(dados.SubGrupo().isActive());
    subGrupo->hide();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}
