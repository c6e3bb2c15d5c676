#pragma once

#include <QApplication>
#include <QDateEdit>
#include <QTest>
#include <QKeyEvent>
#include <QWidget>

namespace testsupport {

// Types like a keyboard, accents included (QTest's key clicks take ASCII only).
inline void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Types a whole date into a date box as a user does: entering it as by the Tab key selects
// its day, and each full part moves on to the next.
inline void typeDate(QDateEdit* edit, const QDate& date)
{
    edit->clearFocus();
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, date.toString(QStringLiteral("ddMMyyyy")));
}

} // namespace testsupport
