#pragma once

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

namespace lookups {

// The keys of a search window's box: Enter searches at the next tick, Escape closes the
// window without a choice, Down and Up move through the list and take the row's name.
template <class Controller>
bool searchBoxKey(QDialog* window, QLineEdit* box, Controller& controller, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        controller.enter();
        return true;
    case Qt::Key_Escape:
        window->reject();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
        box->setText(controller.arrow(static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down));
        return true;
    default:
        return false;
    }
}

} // namespace lookups
