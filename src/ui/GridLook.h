#pragma once

#include <data/TDados.h>

#include <QColor>
#include <QStyledItemDelegate>

class QAbstractButton;

namespace ui {

inline QColor toColor(quint32 rgb)
{
    return QColor::fromRgb(rgb);
}

// The look of a record grid's cell: odd record numbers in the company's row colour,
// the others white; selected cells in the selection colour with highlighted text.
struct CellLook {
    QColor background;
    QColor text;
};
CellLook PintaLinhaGrade(int recordNumber, bool selected, const data::CompanyColours& colours);

// A delegate that paints a grid with PintaLinhaGrade.
class GridRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridRowDelegate(const data::CompanyColours& colours, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_colours(colours) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    data::CompanyColours m_colours;
};

// Cells of columns with a pick list are edited with a drop-down of its values.
class PickListDelegate : public GridRowDelegate {
    Q_OBJECT
public:
    using GridRowDelegate::GridRowDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// Loads the optional pictures figuras/primeiro.bmp ... cancelar.bmp onto the first, prior,
// next, last, add, change, delete, save and cancel buttons of a record form.
void CarregaBotoes(const QString& exeDir, QAbstractButton* const (&buttons)[9]);

} // namespace ui
