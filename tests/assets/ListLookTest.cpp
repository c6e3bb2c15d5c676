#include "support/SuiteFixture.h"

#include <assets/TCad_Setores.h>
#include <assets/TEscolheUnidade.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <lookups/TConsulta.h>
#include <lookups/TConsultaFor.h>
#include <ui/GridLook.h>
#include <ui/MessageBoxPrompter.h>

#include <QApplication>
#include <QHeaderView>
#include <QLayout>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class ListLookTest : public testsupport::SuiteFixture {
protected:
    ListLookTest() : SuiteFixture(true) {}

    static QTableView* grid(QWidget* w, const char* name)
    {
        auto* g = w->findChild<QTableView*>(QString::fromUtf8(name));
        EXPECT_NE(g, nullptr) << name;
        return g;
    }

    // Every title and every value read so far is whole, the columns together fill the list
    // without running past it, and only the widest text column is wider than it needs.
    static void expectColumnsFit(QTableView* g, int spareColumn)
    {
        settle();
        QAbstractItemModel* m = g->model();
        QHeaderView* header = g->horizontalHeader();
        const QFontMetrics fm(g->font());
        int total = 0;
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString title = m->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << title.toStdString();
            for (int r = 0; r < m->rowCount(); ++r) {
                const QString text = m->index(r, c).data().toString();
                EXPECT_GE(header->sectionSize(c), fm.horizontalAdvance(text) + 4) << title.toStdString() << ": " << text.toStdString();
            }
            auto* fitter = g->findChild<ui::GridFitter*>();
            ASSERT_NE(fitter, nullptr);
            if (c != spareColumn) {
                EXPECT_EQ(header->sectionSize(c), fitter->neededWidth(c)) << title.toStdString() << " took the spare room";
            }
            total += header->sectionSize(c);
        }
        // Where the screen leaves too little room the list scrolls sideways, cutting nothing.
        const int needed = g->findChild<ui::GridFitter*>()->neededTotalWidth();
        EXPECT_EQ(total, qMax(needed, g->viewport()->width()));
    }

    // Lets the views read the rows they show (the reading is queued by the views).
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // The dialog is at least as big as its layout asks, and its buttons are inside it.
    static void expectWhole(QDialog* d)
    {
        settle();
        const QSize size = d->size();
        EXPECT_GE(size.width(), d->layout()->totalSizeHint().width()) << d->objectName().toStdString();
        EXPECT_GE(size.height(), d->layout()->totalSizeHint().height()) << d->objectName().toStdString();
        EXPECT_GE(size.height(), d->layout()->totalMinimumSize().height());
        const auto buttons = d->findChildren<QPushButton*>();
        int shown = 0;
        for (QPushButton* b : buttons) {
            if (!b->isVisible())
                continue;
            ++shown;
            const QRect r(b->mapTo(d, QPoint(0, 0)), b->size());
            EXPECT_TRUE(d->rect().contains(r)) << b->text().toStdString() << " lies outside " << d->objectName().toStdString();
        }
        EXPECT_GE(shown, 1);
    }

    data::Session session{true, 1, QStringLiteral("Administrador"), 0};
};

} // namespace

TEST_F(ListLookTest, RecordGridShowsWholeDescriptionsAndGivesThemTheRoomLeft)
{
    auto form = assets::TCad_Setores::create({*sgbd, prompter, session, data::Clock::current(), exeDir.path(), {}});
    form->resize(1100, 700);
    form->show();
    QTableView* g = grid(form.get(), "Grade");
    settle();
    ASSERT_GT(g->model()->rowCount(), 10); // the rows read once the grid is shown, not just the first
    const int descricao = 1;
    expectColumnsFit(g, descricao);
    EXPECT_GT(g->columnWidth(descricao), g->findChild<ui::GridFitter*>()->neededWidth(descricao));

    // Read again in another order: the widths follow the rows read now.
    QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(g->horizontalHeader()->sectionViewportPosition(descricao) + 5, 5));
    expectColumnsFit(g, descricao);
    form->resize(1300, 700);
    expectColumnsFit(g, descricao);
}

TEST_F(ListLookTest, SearchWindowsOpenWholeWithWholeColumnsAndIntegerCodes)
{
    lookups::TConsulta consulta(*sgbd);
    ASSERT_TRUE(consulta.controller().setMode(QStringLiteral("Bensat")));
    consulta.prepare();
    consulta.show();
    QTableView* list = grid(&consulta, "DBGrid1");
    settle();
    ASSERT_GT(list->model()->rowCount(), 0);
    expectWhole(&consulta);
    expectColumnsFit(list, 1);
    EXPECT_GE(list->columnWidth(1), 300); // the asset names' own width
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        const QString code = list->model()->index(r, 0).data().toString();
        EXPECT_FALSE(code.contains(u',')) << code.toStdString(); // a whole code, kept as a double
        EXPECT_EQ(code, QString::number(list->model()->index(r, 0).data(Qt::EditRole).toLongLong()));
    }

    lookups::TConsultaFor parties(*sgbd);
    parties.prepare(false);
    parties.show();
    QTableView* partyList = grid(&parties, "DBGrid1");
    settle();
    ASSERT_GT(partyList->model()->rowCount(), 0);
    expectWhole(&parties);
    expectColumnsFit(partyList, 1); // the names take what is left
}

TEST_F(ListLookTest, SmallDialogsAreAsBigAsTheirLayoutsAsk)
{
    data::TDados dados(*sgbd, prompter, session);
    db::Dataset& units = dados.Filial();
    units.open();
    assets::TEscolheUnidade choice(units, 1);
    choice.show();
    expectWhole(&choice);
    expectColumnsFit(grid(&choice, "Lista"), 0);

    // "Ir Para" is the prompter's input box.
    ui::MessageBoxPrompter boxes;
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Ir Para"));
        expectWhole(d);
        checked = true;
        d->reject();
    });
    QString value;
    EXPECT_FALSE(boxes.input(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), value, false));
    EXPECT_TRUE(checked);
}
