/*
 * Turns a QTableView over a dataset into an in-place editor of that dataset. GridModel adds the
 * record being inserted as an extra last row and follows the dataset's reset, state and field
 * signals to show or drop it. GridDelegate opens a line edit or an editable combo on a cell, fills
 * it from the current record's field, and writes the typed text back through a field reader or
 * cellValue. GridEditing installs that delegate, handles the grid's Insert, Ctrl+Delete and Esc
 * keys, and watches application focus to cancel or post when focus leaves the grid.
 * followCurrentRow keeps the grid row and the dataset record in step both ways, and detailActions
 * builds the GridActions for a detail grid.
 */
#include "GridEditing.h"
#include "RecordFormController.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <db/DbError.h>
#include <db/Format.h>
#include <ui/DbControls.h>
#include <ui/EditMask.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QTimer>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>

namespace records {

namespace {

// Default mask for any date column with no entry in GridActions::masks; maskOf falls back to it.
const QString kDateMask = QStringLiteral("!99/99/0000;1;_");

bool isDate(db::FieldType t)
{
    // Timestamp counts as a date here: its cell edits the date part, or only the time when the
    // column's mask is a time mask.
    return t == db::FieldType::Date || t == db::FieldType::Timestamp;
}

bool isNumber(db::FieldType t)
{
    return t == db::FieldType::Numeric || t == db::FieldType::Float || t == db::FieldType::Double;
}

bool isTimeMask(const QString& mask)
{
    // Only the pattern before the first ';' is checked. For example, "99:99;1;_" gives "99:99",
    // which has ':' and no '/', so it is a time mask; any pattern containing '/' stays a date
    // mask.
    const QString pattern = mask.section(u';', 0, 0);
    return pattern.contains(u':') && !pattern.contains(u'/');
}

// Digits of the year a date mask takes ("!99/99/99" two, "!99/99/0000" four).
int yearDigits(const QString& mask)
{
    const QString pattern = mask.section(u';', 0, 0);
    // Counts the characters after the last '/'. For "!99/99/99" the size is 9 and the last '/' is
    // at 6, so 9 - 6 - 1 = 2.
    return static_cast<int>(pattern.size() - pattern.lastIndexOf(u'/') - 1);
}

// The text a cell editor starts with: what the grid shows, without thousands separators
// and with every decimal the value has.
QString editText(const db::Column& c, const QVariant& v, const QString& mask)
{
    // A null value starts an empty editor, whatever the column type.
    if (v.isNull())
        return {};
    if (isDate(c.type) && isTimeMask(mask))
        return v.toDateTime().time().toString(QStringLiteral("hh:mm"));
    if (isDate(c.type)) {
        const QDate d = c.type == db::FieldType::Date ? v.toDate() : v.toDateTime().date();
        // A mask with a two-digit year gets dd/MM/yy; any other mask gets the shared
        // db::formatDate text.
        return yearDigits(mask) == 2 ? d.toString(QStringLiteral("dd/MM/yy")) : db::formatDate(d);
    }
    if (c.type == db::FieldType::Numeric)
        return db::formatNumber(v.toDouble(), c.scale, false);
    if (isNumber(c.type))
        return QString::number(v.toDouble(), 'f', 10).remove(QRegularExpression(QStringLiteral("\\.?0+$"))).replace(u'.', u',');
    QString s = v.toString();
    // Trailing spaces of a Char value are chopped, so the editor does not start with them.
    if (c.type == db::FieldType::Char)
        while (s.endsWith(u' '))
            s.chop(1);
    return s;
}

// The value a cell's text stores; an empty cell clears a field that is not text.
QVariant cellValue(const db::Column& c, const QString& text, const QString& mask, const QVariant& before)
{
    // Blank text stores null in every field except Char and VarChar, which take the text as typed,
    // spaces included.
    if (text.trimmed().isEmpty() && c.type != db::FieldType::Char && c.type != db::FieldType::VarChar)
        return {};
    if (isDate(c.type) && isTimeMask(mask))
        return ui::DbTimeEdit::parse(text, before);
    if (isDate(c.type)) {
        // Today's year from data::Clock goes to the date parser along with the text.
        const QDate d = ui::DbDateEdit::parse(text, data::Clock::current().today().year());
        // An unparsable date raises UsageError. setModelData shows it through the prompter, and
        // the field keeps its value.
        if (!d.isValid())
            throw db::UsageError(QStringLiteral("'%1' não é uma data válida").arg(text.trimmed()));
        // Timestamp fields get the parsed date at 00:00.
        return c.type == db::FieldType::Date ? QVariant(d) : QVariant(QDateTime(d, QTime(0, 0)));
    }
    if (isNumber(c.type)) {
        // Numbers go back as text. A leading "R$" or "-R$" is stripped, so "-R$ 1.234,50" becomes
        // "-1.234,50" and then "-1234,50" once the points are removed; the comma is left for the
        // field to read.
        QString t = text.trimmed();
        if (t.startsWith(QStringLiteral("R$")))
            t = t.mid(2).trimmed();
        else if (t.startsWith(QStringLiteral("-R$")))
            t = u'-' + t.mid(3).trimmed();
        t.remove(u'.'); // thousands separators; the comma is the decimal one
        return t;
    }
    // Text and any other type store the typed text unchanged.
    return text;
}

// Cell delegate that edits the dataset's current record directly rather than the model. Each cell
// edit therefore first moves the dataset to the edited row, then asks beginEdit before any editor
// exists.
class GridDelegate : public ui::GridRowDelegate {
public:
    GridDelegate(db::Dataset& ds, data::Prompter& prompter, const GridActions& actions, QObject* parent)
        : GridRowDelegate(data::CompanyColours(), parent), m_ds(ds), m_prompter(prompter), m_actions(actions)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const auto* model = dynamic_cast<const GridModel*>(index.model());
        // No editor for a column without a field, or while the dataset is closed.
        if (!model || model->fieldOfColumn(index.column()) < 0 || !m_ds.isActive())
            return nullptr;
        // Opening a cell on a stored row other than the current one moves the dataset there first.
        // The insert row is already the current record.
        if (index.row() != model->insertRow() && index.row() != m_ds.recNo())
            m_ds.setRecNo(index.row());
        // beginEdit decides whether editing may start. Without it, or when it refuses, the cell
        // gets no editor.
        if (!m_actions.beginEdit || !m_actions.beginEdit())
            return nullptr;
        const db::Column& c = m_ds.column(model->fieldOfColumn(index.column()));
        // Limits and masks are looked up by upper-cased field name, so GridActions keys must be
        // upper case. A missing entry gives 0, which means no limit.
        const int max = m_actions.maxLength.value(c.name.toUpper());
        // A column with a pick list gets an editable combo: it offers the list, also takes free
        // text, and never adds that text to the list.
        if (const QStringList& picks = model->columnSpec(index.column()).pickList; !picks.isEmpty()) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(picks);
            if (max > 0)
                combo->lineEdit()->setMaxLength(max);
            return combo;
        }
        auto* editor = new QLineEdit(parent);
        // Date and timestamp columns get their mask instead of a length limit.
        if (isDate(c.type))
            editor->setInputMask(ui::EditMask::parse(maskOf(c)).qtInputMask());
        else if (max > 0)
            editor->setMaxLength(max);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        QLineEdit* line = lineOf(editor);
        const auto* model = dynamic_cast<const GridModel*>(index.model());
        const int f = model->fieldOfColumn(index.column());
        const db::Column& c = m_ds.column(f);
        // The editor shows the field's value only while the dataset is editing; otherwise it
        // starts from a null value, which is empty text.
        const QString text = editText(c, m_ds.isEditing() ? m_ds.field(f).value() : QVariant(), maskOf(c));
        line->setText(text);
        // The displayed text is kept, mask placeholders included, so setModelData compares like
        // with like and skips a cell left unchanged.
        line->setProperty("initialText", line->displayText());
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QLineEdit* line = lineOf(editor);
        const auto* model = dynamic_cast<const GridModel*>(index.model());
        // Opening and leaving a cell changes nothing.
        if (!m_ds.isEditing() || line->displayText() == line->property("initialText").toString())
            return;
        const int f = model->fieldOfColumn(index.column());
        const db::Column& c = m_ds.column(f);
        const QString mask = maskOf(c);
        // Date text goes through the mask's store conversion; other columns use the raw line text.
        const QString text = isDate(c.type) ? ui::EditMask::parse(mask).store(line->displayText()) : line->text();
        try {
            // A reader registered under the upper-cased field name replaces cellValue entirely.
            const auto reader = m_actions.readers.constFind(c.name.toUpper());
            m_ds.field(f).setValue(reader != m_actions.readers.cend() ? (*reader)(text) : cellValue(c, text, mask, m_ds.field(f).value()));
        } catch (const db::Abort&) {
            // A check refused the value and said so; the field keeps its value. Going on
            // lets the view close the editor: an exception through it would leave the view
            // taking no more cell values.
        } catch (const db::UsageError& e) {
            // Usage errors from cellValue or a reader are shown and swallowed, so the editor still
            // closes and the field keeps its value.
            m_prompter.error(e.message());
        }
    }

private:
    QString maskOf(const db::Column& c) const { return m_actions.masks.value(c.name.toUpper(), kDateMask); }
    static QLineEdit* lineOf(QWidget* editor)
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            return combo->lineEdit();
        // createEditor only builds combos and line edits, so any editor that is not a combo is a
        // QLineEdit.
        return static_cast<QLineEdit*>(editor);
    }

    db::Dataset& m_ds;
    data::Prompter& m_prompter;
    // Held by value: the delegate keeps its own copy of the actions it was built with.
    GridActions m_actions;
};

} // namespace

GridModel::GridModel(db::Dataset* dataset, QObject* parent) : DatasetModel(dataset, parent)
{
    // The base model resets first; the row being inserted goes with the reset.
    connect(dataset, &db::Dataset::aboutToReset, this, [this] { m_insertRow = false; });
    connect(dataset, &db::Dataset::stateChanged, this, [this](db::DatasetState state) {
        // The model only acts when the dataset's Insert state differs from m_insertRow, so
        // repeated state signals add or drop nothing.
        const bool inserting = state == db::DatasetState::Insert;
        if (inserting == m_insertRow)
            return;
        // Posting announces the stored row after this, so the base count is still the old one.
        const int row = DatasetModel::rowCount();
        // Example: with 10 stored rows, entering Insert adds row 10. Leaving Insert, by post or
        // cancel, removes row 10 again.
        if (inserting) {
            beginInsertRows({}, row, row);
            m_insertRow = true;
            endInsertRows();
        } else {
            // m_dropping is true only during the removal. This lets followCurrentRow and
            // RecordForm ignore the grid's current row moving off the vanishing row.
            m_dropping = true;
            beginRemoveRows({}, row, row);
            m_insertRow = false;
            endRemoveRows();
            m_dropping = false;
        }
    });
    // While inserting, any field change repaints the whole insert row, because the base model
    // knows nothing of that row.
    connect(dataset, &db::Dataset::fieldChanged, this, [this] {
        if (m_insertRow)
            emit dataChanged(index(insertRow(), 0), index(insertRow(), columnCount() - 1));
    });
}

int GridModel::fieldOfColumn(int column) const
{
    // An out-of-range column or a missing dataset gives -1; otherwise the result is the dataset's
    // index for the column spec's field name.
    if (column < 0 || column >= columnCount() || !dataset())
        return -1;
    return dataset()->fieldIndex(columnSpec(column).field);
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // Flat model: a valid parent has no children, and the insert row adds one to the stored count.
    return parent.isValid() ? 0 : DatasetModel::rowCount() + (m_insertRow ? 1 : 0);
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // Only DisplayRole and EditRole of the insert row are answered here. Every other index or role
    // goes to the base model.
    if (!index.isValid() || index.row() != insertRow() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return DatasetModel::data(index, role);
    const int f = fieldOfColumn(index.column());
    if (f < 0)
        return {};
    const QVariant v = dataset()->field(f).value();
    // EditRole gives the raw field value; DisplayRole formats it through display() with the
    // column's spec.
    if (role == Qt::EditRole)
        return v;
    const ColumnSpec& shownAs = columnSpec(index.column());
    return display(dataset()->column(f), v, shownAs);
}

bool GridModel::canFetchMore(const QModelIndex& parent) const
{
    // The record being inserted goes where it was started: rows read meanwhile would push it down.
    return !m_insertRow && DatasetModel::canFetchMore(parent);
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Stored rows are written by the base model. The insert row writes straight into the dataset
    // field, and only for EditRole.
    if (!index.isValid() || index.row() != insertRow())
        return DatasetModel::setData(index, value, role);
    const int f = fieldOfColumn(index.column());
    if (role != Qt::EditRole || f < 0)
        return false;
    dataset()->field(f).setValue(value);
    return true;
}

GridEditing::GridEditing(QTableView* grid, db::Dataset& dataset, data::Prompter& prompter, GridActions actions)
    : QObject(grid), m_grid(grid), m_ds(dataset), m_prompter(prompter), m_actions(std::move(actions))
{
    // The delegate is parented to the grid and built from m_actions, the copy this object holds.
    grid->setItemDelegate(new GridDelegate(dataset, prompter, m_actions, grid));
    // A double-click, the edit key, or any typed key opens a cell. SelectItems replaces any row
    // selection, so single cells are edited.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->installEventFilter(this);
    // Focus changes are watched application-wide, because leaving the grid is only seen from the
    // widget that gains focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { focusMoved(old, now); });
}

void GridEditing::focusMoved(QWidget* old, QWidget* now)
{
    // A message box taking the focus is no leaving; a new record nothing was typed into
    // is dropped once the focus is elsewhere in the window.
    auto inside = [this](QWidget* w) {
        if (!w || w == m_grid || m_grid->isAncestorOf(w))
            return true;
        for (QWidget* c : m_actions.companions)
            if (c && (c == w || c->isAncestorOf(w)))
                return true;
        return false;
    };
    // Only a move out of the grid counts: a window given back its focus leaves nothing.
    if (!old || !inside(old) || inside(now) || now->window() != m_grid->window())
        return;
    // An untouched new record is cancelled outright, even when postOnLeave is off.
    if (m_ds.state() == db::DatasetState::Insert && !m_ds.isModified()) {
        m_ds.cancel();
        return;
    }
    // Posting on leave needs postOnLeave, a record being edited, and a focus target that is not a
    // button.
    if (!m_actions.postOnLeave || !m_ds.isEditing() || qobject_cast<QAbstractButton*>(now))
        return;
    // Once the focus change is over, so that a refusal reaches the application's handler
    // as any other error of an event does.
    QTimer::singleShot(0, this, [this, inside] {
        // The checks are repeated when the timer fires, because by then the record may have been
        // posted or cancelled, or focus may have come back.
        if (m_ds.isEditing() && m_ds.isModified() && !inside(QApplication::focusWidget()))
            m_ds.post();
    });
}

bool GridEditing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_grid || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* model = dynamic_cast<GridModel*>(m_grid->model());
    // Plain Insert only. The key is consumed even when no insert action is set.
    if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
        if (m_actions.insert)
            m_actions.insert();
        // After inserting, the cell cursor goes to the new row and keeps its column, or column 0
        // when there is no current cell.
        if (model && model->insertRow() >= 0)
            m_grid->setCurrentIndex(model->index(model->insertRow(), qMax(0, m_grid->currentIndex().column())));
        return true;
    }
    if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
        // During an insert, Ctrl+Delete just abandons the new record without asking.
        if (m_ds.state() == db::DatasetState::Insert) {
            m_ds.cancel();
        } else if (m_ds.isActive() && !m_ds.isEmpty() && m_actions.mayDelete && m_actions.mayDelete()
                   && m_prompter.confirm(deleteQuestion())) {
            m_ds.deleteRecord();
        }
        return true;
    }
    // Esc cancels only while editing; otherwise the key passes through.
    if (key->key() == Qt::Key_Escape && m_ds.isEditing()) {
        m_ds.cancel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void followCurrentRow(QTableView* grid, GridModel* model, db::Dataset& dataset)
{
    // Grid to dataset: a new current row moves the record, except while the insert row is being
    // dropped, when the row is the insert row, or when the record is already there.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid, [model, &dataset](const QModelIndex& current) {
        if (current.isValid() && !model->droppingInsertRow() && current.row() != model->insertRow() && dataset.isActive()
            && current.row() != dataset.recNo())
            dataset.setRecNo(current.row());
    });
    // Dataset to grid: the current record moves the cell cursor and keeps its column. Each
    // direction acts only when the rows differ, so the pair does not loop.
    QObject::connect(&dataset, &db::Dataset::currentChanged, grid, [grid, model](int row) {
        if (row >= 0 && row < model->rowCount() && row != model->insertRow() && grid->currentIndex().row() != row)
            grid->setCurrentIndex(model->index(row, qMax(0, grid->currentIndex().column())));
    });
}

GridActions detailActions(db::Dataset& detail, const RecordFormController& form, std::function<bool()> writable)
{
    GridActions actions;
    // Editing already under way counts as allowed. Otherwise editing starts only from Browse, on a
    // non-empty dataset, when writable() holds and the form's rights allow changes.
    actions.beginEdit = [&form, &detail, writable] {
        if (detail.isEditing())
            return true;
        if (detail.state() != db::DatasetState::Browse || detail.isEmpty() || !writable() || !form.rights().mayChange())
            return false;
        detail.edit();
        return true;
    };
    actions.insert = [&form, &detail, writable] {
        // Insert needs an open dataset, insert rights and writable(). checkBrowseMode runs before
        // append.
        if (detail.isActive() && form.rights().mayInsert() && writable()) {
            detail.checkBrowseMode();
            detail.append();
        }
    };
    // Deleting needs writable() and delete rights; GridEditing adds its own checks and
    // confirmation on top.
    actions.mayDelete = [&form, writable] { return writable() && form.rights().mayDelete(); };
    return actions;
}

} // namespace records
