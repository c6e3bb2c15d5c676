#pragma once

#include <QStringList>

namespace db {
class Dataset;
}

namespace records {

// The statement set of a record form over table T with key K, from its editable columns
// (insert and modify, in that order; the key among them, so a changed key is written back)
// and its refresh columns. With a single generated key the insert returns the key the
// server assigned.
void setStandardStatements(db::Dataset& ds, const QString& table, const QStringList& keys, const QStringList& editable,
                           const QStringList& refresh, bool returnsKey = true);

} // namespace records
