/*
 * Clears the combo box and adds one item per dataset row. Rows are read by index through rowValue,
 * after fetchAll has loaded every row.
 */
#include "DatasetList.h"

#include <db/Dataset.h>

#include <QComboBox>

namespace reports {

void fillFromDataset(QComboBox* list, db::Dataset& ds, const QString& key, const QString& shown)
{
    list->clear();
    if (!ds.isActive())
        ds.open();
    ds.fetchAll();
    const int k = ds.fieldIndex(key), s = ds.fieldIndex(shown);
    for (int row = 0; row < ds.recordCount(); ++row)
        list->addItem(ds.rowValue(row, s).toString().trimmed(), ds.rowValue(row, k));
}

} // namespace reports
