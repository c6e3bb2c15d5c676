/*
 * Derives the insert, modify, delete and refresh statements of a dataset from its column lists,
 * and sets its key fields.
 */
#include "StandardStatements.h"

#include <db/Dataset.h>

namespace records {

void setStandardStatements(db::Dataset& ds, const QString& table, const QStringList& keys, const QStringList& editable,
                           const QStringList& refresh, bool returnsKey)
{
    // Example: table T, keys {ID} and editable {ID, NOME} give "insert into T (ID, NOME) values
    // (:ID, :NOME) returning ID" and "update T set ID = :ID, NOME = :NOME where ID = :OLD_ID".
    QStringList params, sets, oldKeys, newKeys;
    for (const QString& c : editable) {
        params << u':' + c;
        sets << QStringLiteral("%1 = :%1").arg(c);
    }
    for (const QString& k : keys) {
        // Modify and delete find the row through the OLD_ parameters, while refresh uses the plain
        // key parameters.
        oldKeys << QStringLiteral("%1 = :OLD_%1").arg(k);
        newKeys << QStringLiteral("%1 = :%1").arg(k);
    }
    const QString separator = QStringLiteral(" and\n");
    QString insert = QStringLiteral("insert into %1 (%2)\nvalues (%3)").arg(table, editable.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    // A composite key gets no returning clause.
    if (returnsKey && keys.size() == 1)
        insert += QStringLiteral("\nreturning ") + keys.first();
    ds.setInsertSql(insert);
    ds.setModifySql(QStringLiteral("update %1\nset %2\nwhere %3").arg(table, sets.join(QStringLiteral(", ")), oldKeys.join(separator)));
    ds.setDeleteSql(QStringLiteral("delete from %1\nwhere %2").arg(table, oldKeys.join(separator)));
    ds.setRefreshSql(QStringLiteral("Select %1\nfrom %2\nwhere %3").arg(refresh.join(QStringLiteral(", ")), table, newKeys.join(separator)));
    ds.setKeyFields(keys);
}

} // namespace records
