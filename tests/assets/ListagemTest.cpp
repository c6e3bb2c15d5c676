// The asset list tab: ticks stored in BENSATONIO.SELECAO and shared by workstations, title
// clicks, "Procurar por..." and "Desmarcar Todos", driven through the tab's own widgets.
#include "support/SuiteFixture.h"

#include <assets/ListagemController.h>
#include <assets/TCad_Bensat.h>
#include <assets/TelaListagem.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <db/Dataset.h>
#include <db/Statement.h>
#include <reports/ReportOutput.h>
#include <reports/TEtiquetaTombo.h>
#include <report/Paginator.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using data::Button;

namespace {

// The tags of the labels a report would print.
QStringList labelTexts(report::Report& r)
{
    // The Paginator lays the report out into the page list, and the texts of every page are
    // gathered in page order, so a test can look for a tag among everything the report would
    // print.
    report::PageList pages;
    report::Paginator(r, pages).run();
    QStringList out;
    for (const report::Page& p : pages.pages())
        out << p.texts();
    return out;
}

// A report output that puts nothing on paper: each preview or print paginates the report, appends
// its texts and counts the run, so a test can check what was printed and how many times.
class LabelsOut : public reports::ReportOutput {
public:
    void preview(report::Report& r) override { texts << labelTexts(r); ++runs; }
    // Printing goes through preview, so both paths add to texts and runs alike.
    void print(report::Report& r) override { preview(r); }
    QStringList texts;
    int runs = 0;
};

class ListagemTest : public testsupport::SuiteFixture {
protected:
    // session is declared before dados, so it is built first and dados receives a constructed
    // session; the order of the member declarations, not of this list, decides that.
    ListagemTest() : SuiteFixture(true), session{true, 1, QStringLiteral("Administrador"), 0}, dados(*sgbd, prompter, session)
    {
        // Ticks live in the table and outlast a test, so every tick is cleared before the form
        // reads the list.
        exec(QStringLiteral("update BENSATONIO set SELECAO = 'N'"));
        assets::TCad_Setores::Context c{*sgbd, prompter, session, data::Clock::current(), exeDir.path(), [] { return records::Rights{true, true, true}; }};
        form = assets::TCad_Bensat::create(c, dados);
        form->setReportOutput(&out);
        form->show();
        // The form is made the active window so that mouse and key clicks reach its widgets.
        QApplication::setActiveWindow(form.get());
        // Choosing the listing tab is what opens its list (leaving it closes the list, as the last
        // test shows), so this happens before any test reads lista().
        form->findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentWidget(&tab());
        grid()->setFocus();
    }

    void exec(const QString& sql, const QVariantMap& params = {})
    {
        // commitRetaining commits and keeps the form's transaction open, so its datasets stay
        // usable after a direct change.
        db::Statement::exec(sgbd->transaction(data::Db::Bensat), sql, params);
        sgbd->transaction(data::Db::Bensat).commitRetaining();
    }
    // A change another workstation commits meanwhile.
    void elsewhere(const QString& sql)
    {
        // A separate connection to the same database commits on its own, so the form's list keeps
        // the values it read earlier.
        db::Connection other = t.attach(suite, QStringLiteral("bensat"));
        db::Transaction tr(other);
        db::Statement::exec(tr, sql);
        tr.commit();
    }
    QVariant stored(const QString& column, int produto)
    {
        // The column name is spliced into the text and the asset number is bound as a parameter; a
        // missing row reads as "<no row>", which the deletion check compares against.
        db::Statement st(sgbd->transaction(data::Db::Bensat), QStringLiteral("select %1 from BENSATONIO where PRODUTO = :P").arg(column));
        st.setParam(QStringLiteral("P"), produto);
        st.open();
        return st.fetch() ? st.value(0) : QVariant(QStringLiteral("<no row>"));
    }
    int rowOf(int produto)
    {
        db::Dataset& ds = lista();
        for (int row = 0;; ++row) {
            // Past the rows read so far, 100 more are fetched; -1 comes back only once fetchMore
            // brings none. With 100 rows read and asset 5 at row 130, row 100 triggers the fetch
            // and row 130 is returned.
            if (row >= ds.recordCount() && ds.fetchMore(100) == 0)
                return -1;
            if (ds.rowValue(row, 0).toInt() == produto)
                return row;
        }
    }

    assets::TelaListagem& tab() { return form->telaListagem(); }
    QTableView* grid() { return tab().grid(); }
    db::Dataset& lista() { return tab().controller().lista(); }
    void clickTitle(int section)
    {
        QHeaderView* h = grid()->horizontalHeader();
        // The click lands in the middle of the section; sectionViewportPosition already allows for
        // sideways scrolling.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
    }
    void clickTick(int row)
    {
        // Column 9 is the tick column; scrolling first keeps visualRect inside the viewport, where
        // the click can reach the cell.
        grid()->scrollTo(grid()->model()->index(row, 9));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(grid()->model()->index(row, 9)).center());
    }

    data::Session session;
    data::TDados dados;
    LabelsOut out;
    std::unique_ptr<assets::TCad_Bensat> form;
};

} // namespace

TEST_F(ListagemTest, TitleClicksSortByTheColumnTurningTheDirectionOverOnEveryClick)
{
    // The first two lines of the list's statement are skipped; the order column and direction are
    // the third and fourth.
    EXPECT_EQ(lista().lines().mid(2), QStringList({QStringLiteral("ORDER BY NOME"), QStringLiteral("ASC")}));
    // Columns: 0 PRODUTO, 1 PLACA, 3 MARCA. The direction turns over on every click, whichever
    // column: after a descending sort another column sorts ascending.
    const std::pair<int, QStringList> clicks[] = {
        {0, {QStringLiteral("ORDER BY PRODUTO"), QStringLiteral("DESC")}}, {0, {QStringLiteral("ORDER BY PRODUTO"), QStringLiteral("ASC")}},
        {0, {QStringLiteral("ORDER BY PRODUTO"), QStringLiteral("DESC")}}, {3, {QStringLiteral("ORDER BY MARCA"), QStringLiteral("ASC")}},
        {1, {QStringLiteral("ORDER BY PLACA"), QStringLiteral("DESC")}},   {1, {QStringLiteral("ORDER BY PLACA"), QStringLiteral("ASC")}},
    };
    for (const auto& [section, lines] : clicks) {
        clickTitle(section);
        ASSERT_EQ(lista().lines().mid(2), lines);
        ASSERT_TRUE(lista().isActive());
        // The first row is the first of the same order read raw (a make repeats, so any of
        // the first make will do).
        db::Statement raw(sgbd->transaction(data::Db::Bensat), QStringLiteral("select first 1 PRODUTO, MARCA from BENSATONIO ") + lines.join(u' '));
        raw.open();
        ASSERT_TRUE(raw.fetch());
        // For MARCA only the make is compared, since several assets share the first make and the
        // first PRODUTO may differ.
        if (section == 3)
            EXPECT_EQ(lista().rowValue(0, 3).toString(), raw.value(1).toString());
        else
            EXPECT_EQ(lista().rowValue(0, 0).toInt(), raw.value(0).toInt()) << lines.join(u' ').toStdString();
    }
}

TEST_F(ListagemTest, ATickWritesOnlyTheSelectionAndReadsBackOnlyItsRow)
{
    const int row5 = rowOf(5), row6 = rowOf(6);
    ASSERT_GE(row5, 0);
    // Another workstation changes the makes of assets 5 and 6 after the list was read.
    elsewhere(QStringLiteral("update BENSATONIO set MARCA = 'Outra' where PRODUTO in (5, 6)"));
    // The tick is clicked after the other workstation's change, so the list still holds the old
    // makes.
    clickTick(row5);
    EXPECT_EQ(stored(QStringLiteral("SELECAO"), 5).toString(), QStringLiteral("S"));
    EXPECT_EQ(stored(QStringLiteral("MARCA"), 5).toString().trimmed(), QStringLiteral("Outra")); // not the list's stale copy
    EXPECT_EQ(grid()->model()->index(row5, 9).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Its own row was read again; the others were not.
    EXPECT_EQ(lista().rowValue(row5, 3).toString().trimmed(), QStringLiteral("Outra"));
    EXPECT_NE(lista().rowValue(row6, 3).toString().trimmed(), QStringLiteral("Outra"));
    EXPECT_EQ(grid()->currentIndex().row(), row5);

    // Space on the tick column turns it over again; elsewhere it ticks nothing.
    grid()->setCurrentIndex(grid()->model()->index(row5, 2));
    // The current cell is in column 2, so Space leaves SELECAO at 'S'.
    QTest::keyClick(grid(), Qt::Key_Space);
    EXPECT_EQ(stored(QStringLiteral("SELECAO"), 5).toString(), QStringLiteral("S"));
    grid()->setCurrentIndex(grid()->model()->index(row5, 9));
    QTest::keyClick(grid(), Qt::Key_Space);
    EXPECT_EQ(stored(QStringLiteral("SELECAO"), 5).toString(), QStringLiteral("N"));
    // None of these ticks may show a message.
    EXPECT_TRUE(prompter.shown().empty());

    // An asset deleted meanwhile: said, and the list is read again without it.
    elsewhere(QStringLiteral("delete from BENSATONIO where PRODUTO = 6"));
    // Preconditions: asset 6 is gone from the table yet the list still shows it at row6.
    ASSERT_EQ(stored(QStringLiteral("PRODUTO"), 6).toString(), QStringLiteral("<no row>"));
    ASSERT_EQ(lista().rowValue(row6, 0).toInt(), 6);
    clickTick(row6);
    // The deleted asset yields one message and a fresh read without it, so rowOf can no longer
    // find 6.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Registro não Encontrado!")});
    EXPECT_EQ(rowOf(6), -1);
}

TEST_F(ListagemTest, TicksOfTwoWorkstationsMeetInTheTableAndBothPrintThem)
{
    // A second workstation with its own connections and list.
    data::TSGBD::Options o;
    o.exeDir = exeDir.path();
    o.prompter = &prompter;
    data::TSGBD second(o);
    second.DataModuleCreate();
    assets::ListagemController other(second, prompter);
    other.open();

    clickTick(rowOf(10));
    int otherRow = -1;
    // Whenever the row index passes the rows already read, 100 more are fetched from the other
    // list.
    for (int row = 0; otherRow < 0; ++row) {
        if (row >= other.lista().recordCount())
            other.lista().fetchMore(100);
        if (other.lista().rowValue(row, 0).toInt() == 11)
            otherRow = row;
    }
    // The other workstation ticks through its controller, without any widgets.
    other.tick(otherRow);

    const QString tag10 = stored(QStringLiteral("PLACA"), 10).toString().trimmed();
    const QString tag11 = stored(QStringLiteral("PLACA"), 11).toString().trimmed();
    // One print run through LabelsOut must carry the tags of both assets, ticked from two
    // workstations.
    QTest::mouseClick(tab().findChild<QPushButton*>(QStringLiteral("EtiquetaTombo")), Qt::LeftButton);
    ASSERT_EQ(out.runs, 1);
    EXPECT_TRUE(out.texts.contains(tag10) && out.texts.contains(tag11)) << out.texts.join(u'|').toStdString();

    // A labels report built over the second workstation's data finds the same tags, since both
    // ticks sit in the shared table.
    data::TDados otherDados(second, prompter, session);
    report::ReportEnv env{second, otherDados, QString(), QDateTime::currentDateTime(), {}};
    reports::TEtiquetaTombo labels(env);
    const QStringList printed = labelTexts(labels);
    EXPECT_TRUE(printed.contains(tag10) && printed.contains(tag11));
    // The ticks stay after printing.
    EXPECT_EQ(stored(QStringLiteral("SELECAO"), 10).toString(), QStringLiteral("S"));
}

TEST_F(ListagemTest, SearchMovesToTheFirstRowStartingWithTheAnswerAndDesmarcarTodosClearsEveryTick)
{
    // A name with lowercase, an apostrophe, an accent and a percent sign; the search below types
    // it in another case and without its end, so it must match as a case-blind prefix.
    exec(QStringLiteral("update BENSATONIO set NOME = :N where PRODUTO = 150"), {{QStringLiteral("N"), QStringLiteral("zz d'Ávila 50% off")}});
    // Reopened so the list shows the new name.
    lista().reopen();
    auto* procurar = tab().findChild<QPushButton*>(QStringLiteral("Procurar"));
    grid()->setCurrentIndex(grid()->model()->index(0, 2));
    const int before = grid()->currentIndex().row();
    // Neither an empty answer nor a text no name starts with moves the current row.
    for (const QString& miss : {QString(), QStringLiteral("não existe nada assim")}) {
        prompter.type(miss);
        QTest::mouseClick(procurar, Qt::LeftButton);
        EXPECT_EQ(grid()->currentIndex().row(), before);
    }
    prompter.type(QStringLiteral("ZZ D'ávila 50%"));
    QTest::mouseClick(procurar, Qt::LeftButton);
    // The input's caption names the column searched.
    EXPECT_EQ(prompter.inputCaptions().last(), QStringLiteral("Ir Para / Procurar por: nome"));
    EXPECT_EQ(lista().rowValue(grid()->currentIndex().row(), 0).toInt(), 150);

    // Assets 20 to 40 are ticked; answering No to the question leaves them ticked.
    exec(QStringLiteral("update BENSATONIO set SELECAO = 'S' where PRODUTO between 20 and 40"));
    prompter.answer(Button::No);
    QTest::mouseClick(tab().findChild<QPushButton*>(QStringLiteral("DesmarcarTodos")), Qt::LeftButton);
    EXPECT_EQ(stored(QStringLiteral("SELECAO"), 30).toString(), QStringLiteral("S"));
    prompter.answer(Button::Yes);
    QTest::mouseClick(tab().findChild<QPushButton*>(QStringLiteral("DesmarcarTodos")), Qt::LeftButton);
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Desmarcar todos os bens selecionados?"));
    // After Yes, no asset in the table is ticked, and the grid's row for asset 30 reads unticked
    // too.
    db::Statement count(sgbd->transaction(data::Db::Bensat), QStringLiteral("select count(*) from BENSATONIO where SELECAO = 'S'"));
    count.open();
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(count.value(0).toInt(), 0);
    EXPECT_EQ(grid()->model()->index(rowOf(30), 9).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // Leaving the tab closes the list; coming back reads it again.
    auto* pages = form->findChild<QTabWidget*>(QStringLiteral("PageControl"));
    // Tab 0 is another page; moving there closes the list and coming back reopens it.
    pages->setCurrentIndex(0);
    EXPECT_FALSE(lista().isActive());
    pages->setCurrentWidget(&tab());
    EXPECT_TRUE(lista().isActive());
}
