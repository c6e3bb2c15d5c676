/*
 * Tests the general lookup controller and window. Modes are chosen by name, the list sorts without
 * regard to case or accents, and typing refreshes the list only on the eleventh tick, or on the
 * next tick after enter. names() reads one trimmed column after fetching every row, and ticks()
 * calls the controller's tick n times instead of waiting for a timer. Other tests check sorting by
 * column, moving with the arrow keys and the result it gives, and that Escape in the search box
 * rejects the window.
 */
#include "support/SuiteFixture.h"

#include <data/TextHelpers.h>
#include <db/Statement.h>
#include <lookups/TConsulta.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

using lookups::ConsultaController;

namespace {

class ConsultaTest : public testsupport::SuiteFixture {
protected:
    ConsultaTest() : SuiteFixture(true) {}

    QStringList names(int column = 1)
    {
        db::Dataset* ds = consulta.list();
        ds->fetchAll();
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->rowValue(r, column).toString().trimmed();
        return out;
    }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            consulta.tick();
    }

    ConsultaController consulta{*sgbd};
};

} // namespace

TEST_F(ConsultaTest, TheListFollowsTheTypingAfterElevenTicksOrTheNextAfterEnter)
{
    // setMode() returns false for a mode name it does not know.
    ASSERT_TRUE(consulta.setMode(QStringLiteral("Usuário")));
    EXPECT_FALSE(consulta.setMode(QStringLiteral("Pacientes")));
    consulta.show();
    const QStringList all = names();
    ASSERT_GE(all.size(), 5);
    // In Portuguese order: capitals and accents do not count.
    auto key = [](const QString& n) { return data::TiraAcentos(n).toUpper(); };
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [&key](const QString& a, const QString& b) { return key(a) < key(b); }));

    consulta.textChanged(QStringLiteral("MAR"));
    ticks(10);
    EXPECT_EQ(names().size(), all.size()); // not yet
    // The eleventh tick after typing runs the search.
    ticks(1);
    const QStringList fromMar = names();
    ASSERT_FALSE(fromMar.isEmpty());
    EXPECT_TRUE(fromMar.first().startsWith(QStringLiteral("MAR"), Qt::CaseInsensitive)); // the closest match first
    for (const QString& n : all)
        EXPECT_EQ(fromMar.contains(n), key(n) >= QStringLiteral("MAR")) << n.toStdString();

    // The trailing spaces and the quote go into the search as they are.
    consulta.textChanged(QStringLiteral("O'Br  "));
    consulta.enter();
    ticks(1); // Enter: the next tick searches; the quote is just a character
    EXPECT_TRUE(consulta.list()->isActive());

    const QStringList afterQuote = names();
    ASSERT_NE(afterQuote, all);
    consulta.textChanged(QString());
    ticks(20); // an empty box searches nothing: the list stays as the last search left it
    EXPECT_TRUE(consulta.list()->isActive());
    EXPECT_EQ(names(), afterQuote);
}

TEST_F(ConsultaTest, ModesWithoutASearchLineKeepTheirListAndTitleClicksSort)
{
    ASSERT_TRUE(consulta.setMode(QStringLiteral("Bensat")));
    consulta.show();
    consulta.sortBy(2); // Setor
    EXPECT_EQ(consulta.list()->line(2), QStringLiteral("ORDER BY DESCRICAO"));
    // In the server's own order of sector names.
    db::Statement direct(sgbd->transaction(data::Db::Bensat),
                         QStringLiteral("SELECT SETOR.DESCRICAO FROM BENSATONIO LEFT JOIN SETOR ON SETOR.SETOR = BENSATONIO.SETOR"
                                        " WHERE BENSATONIO.NOME >= 'A' ORDER BY DESCRICAO"));
    direct.open();
    QStringList expected;
    while (direct.fetch())
        expected << direct.asString(0).trimmed();
    EXPECT_EQ(names(2), expected);

    consulta.setMode(QStringLiteral("Tecnico"));
    consulta.show();
    const int technicians = static_cast<int>(names().size());
    ASSERT_GT(technicians, 1);
    // arrow(true) moves to the second row and returns its NOME.
    const QString second = consulta.arrow(true);
    EXPECT_EQ(consulta.list()->recNo(), 1);
    EXPECT_EQ(second, consulta.list()->field(QStringLiteral("NOME")).asString());
    // The result is the current row's FORNECEDOR value.
    EXPECT_EQ(consulta.result(), consulta.list()->field(QStringLiteral("FORNECEDOR")).value());
}

TEST_F(ConsultaTest, TheWindowPicksARowAndEscapeTakesNothing)
{
    lookups::TConsulta window(*sgbd);
    ASSERT_TRUE(window.controller().setMode(QStringLiteral("GENERICO")));
    window.prepare();
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Selecione um Modelo Bensatonial"));
    auto* grid = window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_GT(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    EXPECT_GT(window.CodigoGENERICO(), 0);

    auto* busca = window.findChild<QLineEdit*>(QStringLiteral("w_Busca"));
    // Escape sent to the search box closes the window as rejected, so nothing is taken.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(busca, &escape);
    EXPECT_EQ(window.result(), QDialog::Rejected);
}
