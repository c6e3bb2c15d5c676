#pragma once

#include <data/TDados.h>

#include <QAbstractItemModel>
#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>
#include <vector>

class QAbstractButton;
class QTableView;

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

// Fits a grid's columns to what it shows: each column as wide as its title and the widest
// value among the rows read so far (rows are never read just to measure them), and the room
// left over goes to the widest text column instead of the last one. Widths are measured
// again when the rows are read again and grow as more rows arrive.
// A child of its view, made by fit(); it follows the model the view has when fit() is called.
class GridFitter : public QObject {
    Q_OBJECT
public:
    // The view's fitter, made on first use; calling it again after setModel() follows the new model.
    static GridFitter* fit(QTableView* view);

    // A column kept at least this wide (pixels), whatever it shows.
    void setMinimumWidth(int column, int pixels);
    // The width a column needs for its title and the rows measured so far.
    int neededWidth(int column) const;
    // All shown columns at their needed widths, side by side.
    int neededTotalWidth() const;
    // The column that takes the spare room (-1 when there is none).
    int spareColumn() const;
    void refit();

    static constexpr int kMaxNeeded = 480; // a long text wraps the grid no wider than this

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit GridFitter(QTableView* view);
    void watch(QAbstractItemModel* model);
    void measure(int first, int last);
    void apply();
    bool isText(int column) const;

    QTableView* m_view;
    QPointer<QAbstractItemModel> m_model;
    std::vector<int> m_content;
    std::vector<int> m_minimum;
    bool m_applying = false;
};

// The look every list of the program shares: no row numbers, one line per row, rows as tall
// as their text, columns fitted by a GridFitter (returned; it belongs to the view).
GridFitter* applyGridLook(QTableView* view);

// The size a dialog built around a list asks for: never less than its layout asks, room for
// about `chars` average characters or the list's fitted columns, whichever is wider, and
// `lines` lines of text; kept within the screen.
QSize listDialogSizeHint(const QWidget* dialog, const QSize& layoutHint, const QTableView* list, int chars, int lines);
// Sizes a window to what it asks for: Qt would cap a window's first size at two thirds of
// the screen, cutting a list whose columns need more.
void fitToSizeHint(QWidget* window);

// Loads the optional pictures figuras/primeiro.bmp ... cancelar.bmp onto the first, prior,
// next, last, add, change, delete, save and cancel buttons of a record form.
void CarregaBotoes(const QString& exeDir, QAbstractButton* const (&buttons)[9]);

} // namespace ui
