#pragma once

// The maintenance agenda reached from the main window's menu, on the demo agenda (21 calls,
// November 2026 to January 2027) with the clock fixed on Monday 7 December 2026, 10:30.
#include "support/MainWindowFixture.h"
#include "support/Typing.h"

#include <db/Statement.h>
#include <maintenance/TCad_Agenda.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace agendatest {

using maintenance::TCad_Agenda;

// Put in place before the main window takes the clock it hands to its windows.
struct FixedClockFirst {
    FixedClockFirst() { data::Clock::set(&fixed); }
    ~FixedClockFirst() { data::Clock::set(nullptr); }
    data::FixedClock fixed{QDateTime(QDate(2026, 12, 7), QTime(10, 30))};
};

class AgendaFixture : protected FixedClockFirst, public testsupport::MainWindowFixture {
protected:
    template <class W>
    static W* child(QWidget* form, const char* name)
    {
        W* w = form ? form->findChild<W*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    TCad_Agenda* open()
    {
        principal.mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        command(QString::fromUtf8("Agenda de Manutenção"));
        return front<TCad_Agenda>();
    }

    // Moves a drop-down to the item holding the value with the arrow keys.
    static void choose(QComboBox* combo, const QVariant& value)
    {
        const int target = combo->findData(value);
        ASSERT_GE(target, 0) << value.toString().toStdString();
        combo->setFocus();
        for (int guard = 0; combo->currentIndex() != target && guard < combo->count() + 1; ++guard)
            QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(combo->currentIndex(), target);
    }
    static void tick(QListWidget* list, int code)
    {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int row = 0; list->item(row)->data(Qt::UserRole).toInt() != code; ++row)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        ASSERT_EQ(list->currentItem()->checkState(), Qt::Checked);
    }
    static void press(QAbstractButton* b)
    {
        if (b->focusPolicy() == Qt::NoFocus) {
            b->click(); // the bottom bar's buttons never take the focus: a mouse click
            return;
        }
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    // A key chord sent to the control that has the focus inside the window.
    static void keys(TCad_Agenda* agenda, QKeySequence sequence)
    {
        QWidget* target = QApplication::focusWidget();
        if (!target || !agenda->isAncestorOf(target))
            target = agenda;
        QTest::keySequence(target, sequence);
    }

    static QList<int> listed(TCad_Agenda* agenda)
    {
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

    // What another workstation reads, through an attachment of its own.
    QVariantList stored(const QString& sql)
    {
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
    void execOn(const QString& key, const QString& sql)
    {
        db::Connection other = t.attach(suite, key);
        db::Transaction tr(other);
        db::Statement st(tr, sql);
        st.execute();
        tr.commit();
    }
};

} // namespace agendatest
