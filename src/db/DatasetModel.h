#pragma once

#include "Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace db {

// A table model over a Dataset. Rows arrive on demand (canFetchMore/fetchMore), values are
// shown in Brazilian formats and edits go through the dataset.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct ColumnSpec {
        QString field;
        QString title;
        int width = 0;     // characters; 0 = from the field's size
        int decimals = -1; // numbers: fixed decimals; -1 = the field's scale (2 for floating point)
        bool thousands = true;
        bool readOnly = false;
        bool checkBox = false;  // "S"/"N" shown as a check box
        QStringList pickList;   // the values the cell may take, chosen from a list
        QString format;         // dates and times: the Qt format shown ("dd/MM/yy", "hh:mm")
        bool currency = false;  // numbers: shown in the workstation's currency format
        Qt::Alignment titleAlignment = {};
    };

    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);

    // Without columns every field of the dataset is shown, titled by its name.
    void setColumns(const QList<ColumnSpec>& columns);
    const ColumnSpec& columnSpec(int column) const;
    void setFetchBatch(int rows) { m_batch = rows; }
    Dataset* dataset() const { return m_ds; }

    // Formats a value as the grid shows it.
    static QString display(const Column& column, const QVariant& value, int decimals = -1, bool thousands = true);
    // A value as a column shows it (its format or currency first).
    QString display(const Column& column, const QVariant& value, const ColumnSpec& shownAs) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Title click: the dataset is read again in that column's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void rebuildColumns();
    int fieldOf(int column) const;

    QPointer<Dataset> m_ds;
    QList<ColumnSpec> m_specs;
    QList<ColumnSpec> m_effective;
    std::vector<int> m_fieldIndex;
    int m_rows = 0;
    int m_batch = 100;
};

} // namespace db
