#include "GridLook.h"

#include <QAbstractButton>
#include <QComboBox>
#include <db/DatasetModel.h>
#include <QDir>
#include <QFile>

namespace ui {

CellLook PintaLinhaGrade(int recordNumber, bool selected, const data::CompanyColours& colours)
{
    if (selected)
        return {toColor(colours.selection), QColor(Qt::white)};
    return {recordNumber % 2 == 1 ? toColor(colours.gridRow) : QColor(Qt::white), QColor(Qt::black)};
}

void GridRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Record numbers count from 1, as the user sees them.
    const CellLook look = PintaLinhaGrade(index.row() + 1, option->state & QStyle::State_Selected, m_colours);
    option->backgroundBrush = look.background;
    option->palette.setColor(QPalette::Text, look.text);
    option->palette.setColor(QPalette::Highlight, look.background);
    option->palette.setColor(QPalette::HighlightedText, look.text);
}

namespace {
const db::DatasetModel* datasetModel(const QModelIndex& index)
{
    return qobject_cast<const db::DatasetModel*>(index.model());
}
} // namespace

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const db::DatasetModel* m = datasetModel(index);
    if (!m || m->columnSpec(index.column()).pickList.isEmpty())
        return GridRowDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->addItems(m->columnSpec(index.column()).pickList);
    return combo;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString().trimmed()));
    else
        GridRowDelegate::setEditorData(editor, index);
}

void PickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        model->setData(index, combo->currentText(), Qt::EditRole);
    else
        GridRowDelegate::setModelData(editor, model, index);
}

void CarregaBotoes(const QString& exeDir, QAbstractButton* const (&buttons)[9])
{
    static const char* files[9] = {"primeiro.bmp", "menosUm.bmp", "maisUm.bmp", "ultimo.bmp", "incluir.bmp",
                                   "alterar.bmp",  "excluir.bmp", "gravar.bmp",  "cancelar.bmp"};
    for (int i = 0; i < 9; ++i) {
        const QString path = QDir(exeDir).filePath(QStringLiteral("figuras/") + QString::fromLatin1(files[i]));
        if (buttons[i] && QFile::exists(path))
            buttons[i]->setIcon(QIcon(path));
    }
}

} // namespace ui
