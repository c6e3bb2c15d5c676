/*
 * Exposes a Dataset's rows to Qt views as a table model, with the row count kept in m_rows and
 * updated only from the dataset's signals. Columns come from the given specs or, without specs,
 * from every field. m_fieldIndex maps each model column to a dataset field, or to -1 when a spec
 * names a field that does not exist. Cells are read with rowText or rowValue. Edits move the
 * dataset to the row, enter edit state and set the field. Sorting rewrites the select's ORDER BY
 * and reopens the dataset, and scrolling fetches more rows in batches of m_batch.
 */
#include "DatasetModel.h"

#include "Format.h"

namespace db {

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), m_ds(dataset)
{
    // A dataset reset is bracketed as a model reset, so views drop their indexes before fields and
    // rows change.
    connect(m_ds, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_ds, &Dataset::resetDone, this, [this] {
        // Columns are rebuilt as well as the count, since the reopened dataset may have a
        // different field list.
        m_rows = m_ds->recordCount();
        rebuildColumns();
        endResetModel();
    });
    connect(m_ds, &Dataset::rowsAppended, this, [this](int first, int last) {
        // A range that starts inside the rows already counted is skipped, so only rows past m_rows
        // grow the model. For example, with m_rows 100 and rows 100..149 appended, m_rows becomes
        // 150.
        if (first < m_rows)
            return;
        beginInsertRows({}, first, last);
        m_rows = last + 1;
        endInsertRows();
    });
    connect(m_ds, &Dataset::rowInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
        ++m_rows;
        endInsertRows();
    });
    connect(m_ds, &Dataset::rowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        --m_rows;
        endRemoveRows();
    });
    connect(m_ds, &Dataset::rowChanged, this, [this](int row) {
        // Rows the model does not count yet are ignored; a changed row is repainted across every
        // column.
        if (row >= 0 && row < m_rows)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    m_rows = m_ds->recordCount();
    rebuildColumns();
}

void DatasetModel::setColumns(const QList<ColumnSpec>& columns)
{
    beginResetModel();
    m_specs = columns;
    rebuildColumns();
    endResetModel();
}

void DatasetModel::rebuildColumns()
{
    m_effective.clear();
    m_fieldIndex.clear();
    // With no specs there is one column per field, titled by its name, and the column index equals
    // the field index.
    if (m_specs.isEmpty()) {
        for (int i = 0; i < m_ds->fieldCount(); ++i) {
            ColumnSpec s;
            s.field = s.title = m_ds->column(i).name;
            m_effective << s;
            m_fieldIndex.push_back(i);
        }
        return;
    }
    m_effective = m_specs;
    for (const ColumnSpec& s : m_specs)
        m_fieldIndex.push_back(m_ds->fieldIndex(s.field));
}

const DatasetModel::ColumnSpec& DatasetModel::columnSpec(int column) const
{
    return m_effective.at(column);
}

int DatasetModel::fieldOf(int column) const
{
    // Out-of-range columns also map to -1, so callers need only one check.
    return column >= 0 && column < static_cast<int>(m_fieldIndex.size()) ? m_fieldIndex[static_cast<size_t>(column)] : -1;
}

QString DatasetModel::display(const Column& c, const QVariant& v, int decimals, bool thousands)
{
    // NULL shows as an empty cell for every type. Numeric uses the caller's decimals or else the
    // column's scale: with decimals -1 and scale 2, 1234.5 gets two decimals.
    if (v.isNull())
        return {};
    switch (c.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        return QString::number(v.toLongLong());
    case FieldType::Numeric:
        return formatNumber(v.toDouble(), decimals >= 0 ? decimals : c.scale, thousands);
    case FieldType::Float:
    case FieldType::Double:
        return formatFloat(v.toDouble(), c.scale, decimals, thousands);
    case FieldType::Date:
        return formatDate(v.toDate());
    case FieldType::Time:
        return formatTime(v.toTime());
    case FieldType::Timestamp:
        return formatDateTime(v.toDateTime());
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    default:
        return v.toString();
    }
}

QString DatasetModel::display(const Column& c, const QVariant& v, const ColumnSpec& s) const
{
    if (v.isNull())
        return {};
    // An explicit Qt format takes precedence for dates and times, and currency for numbers.
    // Anything else falls back to the static overload with the spec's decimals and thousands.
    if (!s.format.isEmpty() && (c.type == FieldType::Timestamp || c.type == FieldType::Date || c.type == FieldType::Time))
        return c.type == FieldType::Date ? v.toDate().toString(s.format)
             : c.type == FieldType::Time ? v.toTime().toString(s.format)
                                         : v.toDateTime().toString(s.format);
    if (s.currency && (c.type == FieldType::Float || c.type == FieldType::Double || c.type == FieldType::Numeric))
        return formatCurrency(v.toDouble());
    return display(c, v, s.decimals, s.thousands);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_effective.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    const int f = fieldOf(index.column());
    // The dataset is held by QPointer, so after it is destroyed every cell is empty instead of
    // dangling.
    if (!index.isValid() || f < 0 || !m_ds)
        return {};
    const Column& c = m_ds->column(f);
    const ColumnSpec& shownAs = m_effective.at(index.column());
    // Check-box cells are checked only when the stored text is exactly "S", and they show no text
    // beside the box.
    if (shownAs.checkBox) {
        if (role == Qt::CheckStateRole)
            return m_ds->rowValue(index.row(), f).toString() == u"S" ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole: {
        const ColumnSpec& s = shownAs;
        if (!s.format.isEmpty() || s.currency)
            return display(c, m_ds->rowValue(index.row(), f), s);
        // rowText reads the row store directly, so the row under edit is formatted from rowValue
        // instead.
        if (m_ds->state() == DatasetState::Edit && index.row() == m_ds->recNo())
            return display(c, m_ds->rowValue(index.row(), f), s.decimals, s.thousands);
        return m_ds->rowText(index.row(), f, s.decimals, s.thousands);
    }
    case Qt::EditRole:
        return m_ds->rowValue(index.row(), f);
    case Qt::TextAlignmentRole:
        switch (c.type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::BigInt:
        case FieldType::Numeric:
        case FieldType::Float:
        case FieldType::Double:
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_effective.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_effective.at(section).title;
    if (role == Qt::TextAlignmentRole && m_effective.at(section).titleAlignment)
        return QVariant(m_effective.at(section).titleAlignment | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A cell is editable only when the dataset has a modify statement and the column is not
    // read-only. Check-box columns are user-checkable instead.
    if (index.isValid() && m_ds && !m_ds->modifySql().isEmpty() && !m_effective.at(index.column()).readOnly)
        f |= m_effective.at(index.column()).checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int f = fieldOf(index.column());
    const bool check = role == Qt::CheckStateRole && f >= 0 && m_effective.at(index.column()).checkBox;
    if ((role != Qt::EditRole && !check) || f < 0 || !m_ds)
        return false;
    // setValue converts the value at once, so a value of the wrong type throws out of setData. The
    // value is not posted here and stays in the dataset's edit state.
    m_ds->setRecNo(index.row());
    m_ds->edit();
    if (check)
        m_ds->field(f).setValue(value.toInt() == Qt::Checked ? QStringLiteral("S") : QStringLiteral("N"));
    else
        m_ds->field(f).setValue(value);
    emit dataChanged(index, index);
    return true;
}

void DatasetModel::sort(int column, Qt::SortOrder order)
{
    const int f = fieldOf(column);
    // Sorting does nothing while the dataset is closed or when the column has no field.
    if (!m_ds || f < 0 || !m_ds->isActive())
        return;
    // The column name comes from the statement's own description, never from typed text.
    m_ds->setOrderBy(QStringLiteral("ORDER BY %1 %2").arg(m_ds->column(f).name, order == Qt::AscendingOrder ? QStringLiteral("ASC") : QStringLiteral("DESC")));
    // reopen returns to the row under the cursor by its key fields.
    m_ds->reopen();
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    // Only the top level has rows, and more exist while the dataset is open and not yet fully
    // fetched.
    return !parent.isValid() && m_ds && m_ds->isActive() && !m_ds->isFullyFetched();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid() && m_ds)
        m_ds->fetchMore(m_batch);
}

} // namespace db
