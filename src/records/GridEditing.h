#pragma once

#include <db/DatasetModel.h>
#include <ui/GridLook.h>

#include <QHash>
#include <QObject>
#include <functional>

class QTableView;

namespace data {
class Prompter;
}

namespace records {

// A grid model that also lists the record being inserted, as a last row, so a grid can be
// the place where a new record is typed.
class GridModel : public db::DatasetModel {
public:
    explicit GridModel(db::Dataset* dataset, QObject* parent = nullptr);

    // The row of the record being inserted; -1 when nothing is being inserted.
    int insertRow() const { return m_insertRow ? DatasetModel::rowCount() : -1; }
    // True while the row of a finished insert leaves the grid: the grid's current row moves
    // then, but the dataset's current record must not follow it.
    bool droppingInsertRow() const { return m_dropping; }
    // The dataset field a column shows (-1 when none).
    int fieldOfColumn(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;

private:
    bool m_insertRow = false;
    bool m_dropping = false;
};

// What a grid may do to its dataset, decided by the window that owns it.
struct GridActions {
    std::function<bool()> beginEdit; // true when the current record is (now) being edited
    std::function<void()> insert;    // Insert key
    std::function<bool()> mayDelete; // Ctrl+Delete, before the grid's own confirmation
    QHash<QString, int> maxLength;   // characters a text field's cell takes, by field name
    // Edit masks by field name. Dates take "!99/99/0000;1;_" unless given one (a two-digit
    // year goes through the sliding window); a mask with ':' and no '/' makes a date-time
    // field's cell a time, stored on the day the field already has (today when empty).
    QHash<QString, QString> masks;
    // A field's own reading of the text typed or picked, in place of its type's; it may
    // refuse the text with a UsageError.
    QHash<QString, std::function<QVariant(const QString& text)>> readers;
    // The focus going from the grid to another field of the window keeps a record typed
    // there (a button's command decides for itself); these widgets edit the same record,
    // so going there is no leaving.
    bool postOnLeave = false;
    QList<QWidget*> companions;
};

// Makes a grid over a GridModel an editor of its dataset: typing into a cell edits the
// record (when beginEdit allows), dates and times through their masks, numbers in the
// Brazilian way (a currency sign may be typed), columns with a pick list through a list
// that also takes other text; a refused text is said and nothing is stored. Insert appends
// a record typed on the grid's last row, Ctrl+Delete deletes the current one after
// "Excluir registro?", Esc cancels, and the focus leaving the grid drops a new record
// nothing was typed into (and, when asked, keeps a changed one). Owned by the grid.
class GridEditing : public QObject {
public:
    GridEditing(QTableView* grid, db::Dataset& dataset, data::Prompter& prompter, GridActions actions);

    // The grid's own delete confirmation.
    static QString deleteQuestion() { return QStringLiteral("Excluir registro?"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusMoved(QWidget* old, QWidget* now);

    QTableView* m_grid;
    db::Dataset& m_ds;
    data::Prompter& m_prompter;
    GridActions m_actions;
};

class RecordFormController;

// What a detail grid of a record window may do: start editing, add and delete rows only
// while writable() holds and as the window's rights allow. The form and the dataset must
// outlive the grid.
GridActions detailActions(db::Dataset& detail, const RecordFormController& form, std::function<bool()> writable);

// Keeps a grid's current row and its dataset's current record together (the row being
// inserted stays out of it: moving onto it does not post).
void followCurrentRow(QTableView* grid, GridModel* model, db::Dataset& dataset);

} // namespace records
