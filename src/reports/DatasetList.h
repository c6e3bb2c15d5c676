#pragma once

#include <QString>

class QComboBox;

namespace db {
class Dataset;
}

namespace reports {

// Fills a filter's drop-down list with every row of a dataset (opened when closed): the
// key as the item's data, the shown column as its text; row i of the dataset is item i.
// The dataset's current row does not move.
void fillFromDataset(QComboBox* list, db::Dataset& ds, const QString& key, const QString& shown);

} // namespace reports
