/*
 * Sets how the data grids look and size themselves. A delegate paints rows in alternating company
 * colours, and a column with a pick list is edited through a drop-down. GridFitter lives as a
 * child of its table view, measures the widest text of each column as the model's rows arrive or
 * change, and sets every visible column to its needed width, handing what is left of the viewport
 * to one text column; applyGridLook prepares a view and attaches a fitter. listDialogSizeHint and
 * fitToSizeHint size a dialog around its list, and CarregaBotoes loads icons for a row of nine
 * buttons from image files.
 */
#include "GridLook.h"

#include <QAbstractButton>
#include <QComboBox>
#include <db/DatasetModel.h>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QTableView>

namespace ui {

CellLook PintaLinhaGrade(int recordNumber, bool selected, const data::CompanyColours& colours)
{
    // A selected row always uses the selection colour with white text. Otherwise odd record
    // numbers take the grid colour and even ones stay white, so record 1 (row 0) is coloured and
    // record 2 is white.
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
    // Highlight and HighlightedText are set to the same look, so the style's selection painting
    // shows the company colours instead of the palette's.
    option->palette.setColor(QPalette::Highlight, look.background);
    option->palette.setColor(QPalette::HighlightedText, look.text);
}

namespace {
const db::DatasetModel* datasetModel(const QModelIndex& index)
{
    // Returns null for any model that is not a DatasetModel, and the pick-list delegate then falls
    // back to the plain editor.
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

GridFitter::GridFitter(QTableView* view) : QObject(view), m_view(view)
{
    // Owned by the view, the fitter is destroyed with it. It watches the viewport's resizes to
    // hand out the spare width again.
    m_view->viewport()->installEventFilter(this);
}

GridFitter* GridFitter::fit(QTableView* view)
{
    // An existing fitter is reused, so calling fit again on the same view does not stack filters
    // or connections.
    auto* fitter = view->findChild<GridFitter*>(QString(), Qt::FindDirectChildrenOnly);
    if (!fitter)
        fitter = new GridFitter(view);
    // The fitter hands out the spare width itself, so the header must not stretch the last section
    // as well.
    view->horizontalHeader()->setStretchLastSection(false);
    fitter->watch(view->model());
    return fitter;
}

void GridFitter::watch(QAbstractItemModel* model)
{
    if (m_model != model) {
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (m_model) {
            connect(m_model, &QAbstractItemModel::modelReset, this, &GridFitter::refit);
            connect(m_model, &QAbstractItemModel::layoutChanged, this, &GridFitter::refit);
            connect(m_model, &QAbstractItemModel::columnsInserted, this, &GridFitter::refit);
            connect(m_model, &QAbstractItemModel::columnsRemoved, this, &GridFitter::refit);
            // A header change only alters the header's size hints, so the measured widths are
            // applied again without re-measuring the rows.
            connect(m_model, &QAbstractItemModel::headerDataChanged, this, &GridFitter::apply);
            connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid()) {
                    // Only the new top-level rows are measured. Because measured widths only grow,
                    // removed rows do not narrow a column until the next refit.
                    measure(first, last);
                    apply();
                }
            });
            connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
                measure(from.row(), to.row());
                apply();
            });
        }
    }
    // Runs even when the model is unchanged, so calling fit again measures every row from scratch.
    refit();
}

void GridFitter::setMinimumWidth(int column, int pixels)
{
    if (column < 0)
        return;
    if (static_cast<size_t>(column) >= m_minimum.size())
        m_minimum.resize(static_cast<size_t>(column) + 1, 0);
    m_minimum[static_cast<size_t>(column)] = pixels;
    apply();
}

void GridFitter::refit()
{
    // Starts every column at zero width before measuring all rows. With no rows, measure(0, -1)
    // leaves every column at zero.
    m_content.assign(m_model ? static_cast<size_t>(m_model->columnCount()) : 0, 0);
    if (m_model)
        measure(0, m_model->rowCount() - 1);
    apply();
}

void GridFitter::measure(int first, int last)
{
    if (!m_model)
        return;
    const int columns = m_model->columnCount();
    if (m_content.size() < static_cast<size_t>(columns))
        m_content.resize(static_cast<size_t>(columns), 0);
    const QFontMetrics fm(m_view->font());
    QStyle* style = m_view->style();
    // The delegate's own margins on both sides, and a little air beside the grid line.
    const int pad = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1) + 6;
    const int check = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_view) + pad;
    // The row range is clamped to the model, so a stale or negative range from a signal reads no
    // missing rows.
    last = qMin(last, m_model->rowCount() - 1);
    for (int c = 0; c < columns; ++c) {
        int& widest = m_content[static_cast<size_t>(c)];
        for (int r = qMax(0, first); r <= last; ++r) {
            const QModelIndex i = m_model->index(r, c);
            // A cell with a check state is measured as a check box plus padding, whatever its text
            // says.
            if (m_model->data(i, Qt::CheckStateRole).isValid())
                widest = qMax(widest, check);
            else
                widest = qMax(widest, fm.horizontalAdvance(m_model->data(i, Qt::DisplayRole).toString()) + pad);
        }
    }
}

int GridFitter::neededWidth(int column) const
{
    const size_t c = static_cast<size_t>(column);
    // The measured content is capped at kMaxNeeded so one long value cannot widen a column without
    // limit. The header's size hint still wins, so the title always fits.
    const int content = c < m_content.size() ? qMin(m_content[c], kMaxNeeded) : 0;
    const int minimum = c < m_minimum.size() ? m_minimum[c] : 0;
    return qMax(qMax(content, minimum), m_view->horizontalHeader()->sectionSizeHint(column));
}

int GridFitter::neededTotalWidth() const
{
    int total = 0;
    if (m_model)
        for (int c = 0; c < m_model->columnCount(); ++c)
            if (!m_view->isColumnHidden(c))
                total += neededWidth(c);
    return total;
}

bool GridFitter::isText(int column) const
{
    // Only the first row is examined. An empty model counts every column as text.
    if (!m_model || m_model->rowCount() == 0)
        return true;
    const QModelIndex first = m_model->index(0, column);
    if (m_model->data(first, Qt::CheckStateRole).isValid())
        return false;
    const QVariant align = m_model->data(first, Qt::TextAlignmentRole);
    // A right-aligned column, such as one holding numbers, does not count as text.
    return !align.isValid() || !(align.toInt() & Qt::AlignRight);
}

int GridFitter::spareColumn() const
{
    if (!m_model)
        return -1;
    int best = -1, bestWidth = -1, lastShown = -1;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_view->isColumnHidden(c))
            continue;
        lastShown = c;
        // The strict comparison gives a tie to the leftmost column. When no visible column is
        // text, the last visible one takes the spare width, and -1 means none is visible.
        if (isText(c) && neededWidth(c) > bestWidth) {
            best = c;
            bestWidth = neededWidth(c);
        }
    }
    return best >= 0 ? best : lastShown;
}

void GridFitter::apply()
{
    if (!m_model || m_applying)
        return;
    // Resizing sections can resize the viewport, for example when a scroll bar appears, and that
    // calls apply again through the event filter. The flag stops that nested call.
    m_applying = true;
    QHeaderView* header = m_view->horizontalHeader();
    const int columns = m_model->columnCount();
    std::vector<int> widths(static_cast<size_t>(columns), 0);
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        if (m_view->isColumnHidden(c))
            continue;
        widths[static_cast<size_t>(c)] = neededWidth(c);
        total += widths[static_cast<size_t>(c)];
    }
    const int spare = m_view->viewport()->width() - total;
    const int target = spareColumn();
    // With a 500-pixel viewport and needed widths of 120, 80 and 200, the spare 100 pixels go to
    // the target column. When the columns are wider than the viewport, nothing shrinks.
    if (spare > 0 && target >= 0)
        widths[static_cast<size_t>(target)] += spare;
    for (int c = 0; c < columns; ++c)
        if (!m_view->isColumnHidden(c) && header->sectionSize(c) != widths[static_cast<size_t>(c)])
            header->resizeSection(c, widths[static_cast<size_t>(c)]);
    m_applying = false;
}

bool GridFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        apply();
    // The event is always passed on, so the viewport still sees its own resize.
    return QObject::eventFilter(watched, event);
}

GridFitter* applyGridLook(QTableView* view)
{
    view->verticalHeader()->hide();
    // Rows are one line of the view's font plus 6 pixels, matching the switch-off of word wrap.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->setWordWrap(false);
    return GridFitter::fit(view);
}

QSize listDialogSizeHint(const QWidget* dialog, const QSize& layoutHint, const QTableView* list, int chars, int lines)
{
    const QFontMetrics fm(dialog->font());
    // The dialog starts at chars average character widths; for example 60 characters at 7 pixels
    // give 420.
    int width = fm.averageCharWidth() * chars;
    if (const auto* fitter = list->findChild<GridFitter*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The columns, the list's frame and scroll bar, and the dialog's margins around it.
        const QMargins margins = dialog->layout() ? dialog->layout()->contentsMargins() : QMargins();
        // Twice the list's frame, one vertical scroll bar and the layout's left and right margins
        // are added to the columns' total.
        const int around = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list)
                           + margins.left() + margins.right();
        width = qMax(width, fitter->neededTotalWidth() + around);
    }
    QSize hint(qMax(layoutHint.width(), width), qMax(layoutHint.height(), fm.lineSpacing() * lines));
    if (const QScreen* screen = dialog->screen())
        hint = hint.boundedTo(screen->availableSize() * 9 / 10).expandedTo(layoutHint);
    return hint;
}

void fitToSizeHint(QWidget* window)
{
    // Polishing and activating the layout first makes sizeHint reflect the final fonts and layout.
    // The window is never sized below its minimum size hint.
    window->ensurePolished();
    if (window->layout())
        window->layout()->activate();
    window->resize(window->sizeHint().expandedTo(window->minimumSizeHint()));
}

void CarregaBotoes(const QString& exeDir, QAbstractButton* const (&buttons)[9])
{
    static const char* files[9] = {"primeiro.bmp", "menosUm.bmp", "maisUm.bmp", "ultimo.bmp", "incluir.bmp",
                                   "alterar.bmp",  "excluir.bmp", "gravar.bmp",  "cancelar.bmp"};
    for (int i = 0; i < 9; ++i) {
        const QString path = QDir(exeDir).filePath(QStringLiteral("figuras/") + QString::fromLatin1(files[i]));
        // Button i takes the i-th file name under the figuras folder beside exeDir. A null button
        // or a missing file leaves that button's icon as it was.
        if (buttons[i] && QFile::exists(path))
            buttons[i]->setIcon(QIcon(path));
    }
}

} // namespace ui
