#pragma once

#include "Typing.h"

#include <records/GridEditing.h>

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace testsupport {

// Opens the cell's editor, replaces its text and hands it back as Enter or Tab would;
// false when the grid refuses to edit.
inline bool typeInCell(QTableView* grid, int row, int column, const QString& text)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->setFocus();
    grid->setCurrentIndex(index);
    grid->edit(index);
    // A cell with a pick list is edited in a drop-down that also takes typed text.
    QWidget* editor = QApplication::focusWidget();
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        line = combo->lineEdit();
    else if (line && qobject_cast<QComboBox*>(line->parentWidget()))
        editor = line->parentWidget();
    if (!line || !grid->isAncestorOf(editor))
        return false;
    line->selectAll();
    typeText(line, text);
    emit grid->itemDelegate()->commitData(editor);
    emit grid->itemDelegate()->closeEditor(editor);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

// The grid row of the record being inserted (it moves down as more rows are read).
inline int insertRow(QTableView* grid)
{
    return static_cast<records::GridModel*>(grid->model())->insertRow();
}

} // namespace testsupport
