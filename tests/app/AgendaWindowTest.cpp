// The maintenance agenda reached from the main window's menu, driven by keys on the demo
// agenda (21 calls, November 2026 to January 2027) with the clock fixed.
#include "support/MainWindowFixture.h"
#include "support/Typing.h"

#include <db/Statement.h>
#include <maintenance/TCad_Agenda.h>

#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using maintenance::TCad_Agenda;

// Installs the fixed clock for the test's lifetime and clears it in the destructor, so later tests
// read the real clock again.
class AgendaWindowTest : public testsupport::MainWindowFixture {
protected:
    AgendaWindowTest() { data::Clock::set(&clock); }
    ~AgendaWindowTest() override { data::Clock::set(nullptr); }

    template <class W>
    static W* child(QWidget* form, const char* name)
    {
        // Returns null, after recording a non-fatal failure that names the widget, when form is
        // null or no child of that type and name exists.
        W* w = form ? form->findChild<W*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    TCad_Agenda* open()
    {
        // Closing every MDI window first makes front return the agenda that this menu command
        // opened, not one left over from earlier.
        principal.mdiArea()->closeAllSubWindows();
        command(QString::fromUtf8("Agenda de Manutenção"));
        return front<TCad_Agenda>();
    }

    static void press(QAbstractButton* b)
    {
        // Clicks through the keyboard: focus, then Space.
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }

    static QList<int> listed(TCad_Agenda* agenda)
    {
        // Call numbers from column 0, in the grid's display order.
        auto* grid = child<QTableWidget>(agenda, "ListaAgenda");
        QList<int> calls;
        for (int row = 0; row < grid->rowCount(); ++row)
            calls << grid->item(row, 0)->text().toInt();
        return calls;
    }
    static QList<int> sorted(QList<int> l)
    {
        std::sort(l.begin(), l.end());
        return l;
    }

    QVariantList stored(const QString& sql)
    {
        // Runs sql on its own bensat connection and returns the first column of every row.
        db::Connection other = t.attach(suite, QStringLiteral("bensat"));
        db::Transaction tr(other);
        db::Statement st(tr, sql);
        st.open();
        QVariantList values;
        while (st.fetch())
            values << st.value(0);
        return values;
    }
    QList<int> storedCalls(const QString& sql)
    {
        QList<int> calls;
        for (const QVariant& v : stored(sql))
            calls << v.toInt();
        return sorted(calls);
    }

    // The clock reads 7 December 2026, 10:30. The agenda's opening range ends on that date.
    data::FixedClock clock{QDateTime(QDate(2026, 12, 7), QTime(10, 30))};
};

TEST_F(AgendaWindowTest, OpensOnTheLastWeekOrderedByPriorityThenDate)
{
    TCad_Agenda* agenda = open();
    ASSERT_NE(agenda, nullptr);
    EXPECT_EQ(child<QTabWidget>(agenda, "Paginas")->currentWidget()->objectName(), QStringLiteral("PageDiario"));
    // The opening range starts seven days before the clock date: 30/11 to 07/12.
    EXPECT_EQ(child<QDateEdit>(agenda, "Data1")->date(), QDate(2026, 11, 30));
    EXPECT_EQ(child<QDateEdit>(agenda, "Data2")->date(), QDate(2026, 12, 7));
    // 11 is "Alta"; the rest "Urgente" by date; 15 and 16 fall on the last day.
    const QList<int> calls = listed(agenda);
    ASSERT_EQ(calls.size(), 6);
    // The first four come in a fixed order. The last two share a date, so their relative order is
    // not fixed and they are compared sorted.
    EXPECT_EQ(calls.mid(0, 4), (QList<int>{11, 12, 13, 14}));
    EXPECT_EQ(sorted(calls.mid(4)), (QList<int>{15, 16}));

    auto* grid = child<QTableWidget>(agenda, "ListaAgenda");
    const auto& rows = agenda->rows();
    EXPECT_EQ(rows[0].prioritexto, QStringLiteral("Alta"));
    // Column 5 is dark magenta for the "Alta" row and red for the first "Urgente" row.
    EXPECT_EQ(grid->item(0, 5)->foreground().color(), QColor(Qt::darkMagenta));
    EXPECT_EQ(grid->item(1, 5)->foreground().color(), QColor(Qt::red));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.indice);
        EXPECT_FALSE(r.situacao.isEmpty());
        EXPECT_FALSE(r.usuario.isEmpty());
        EXPECT_FALSE(r.departamento.isEmpty());
        // A row's asset text is empty exactly when no agendabensat row links to that call.
        EXPECT_EQ(r.bensatonio.isEmpty(), storedCalls(QStringLiteral("select agenda from agendabensat where agenda = %1").arg(r.indice)).isEmpty());
    }

    // "<<" moves both ends a day back: 15 and 16 leave, 10 (27/11) is still out, 30/11 has none.
    press(child<QPushButton>(agenda, "Voltar"));
    EXPECT_EQ(sorted(listed(agenda)), (QList<int>{11, 12, 13, 14}));
    // "Avancar" moves both ends a day forward again, which restores the six calls.
    press(child<QPushButton>(agenda, "Avancar"));
    EXPECT_EQ(listed(agenda).size(), 6);

    // Enter on a row opens that call on "Cadastro".
    grid->setFocus();
    // Home then Down selects the second row, call 12, which is the call Return opens.
    QTest::keyClick(grid, Qt::Key_Home);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(child<QTabWidget>(agenda, "Paginas")->currentWidget()->objectName(), QStringLiteral("PageCadastro"));
    EXPECT_EQ(agenda->cadastro().field(QStringLiteral("INDICE")).asInt(), 12);
}

TEST_F(AgendaWindowTest, ListingOneDayOpensALoneCall)
{
    TCad_Agenda* agenda = open();
    ASSERT_NE(agenda, nullptr);
    auto* pages = child<QTabWidget>(agenda, "Paginas");
    // 7 December lists two calls, so the list page stays. 25 December lists none. 1 December has a
    // single call, 11, so the form switches to Cadastro with that call loaded.
    agenda->listDay(QDate(2026, 12, 7));
    EXPECT_EQ(sorted(listed(agenda)), (QList<int>{15, 16}));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("PageDiario"));
    agenda->listDay(QDate(2026, 12, 25));
    EXPECT_TRUE(listed(agenda).isEmpty());
    agenda->listDay(QDate(2026, 12, 1));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("PageCadastro"));
    EXPECT_EQ(agenda->cadastro().field(QStringLiteral("INDICE")).asInt(), 11);
}

} // namespace
