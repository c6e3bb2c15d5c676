/*
 * Reads each unit's key and trimmed description from the asset database's FILIAL table into a
 * hash; a null key lands under 0, and a repeated key keeps the last description read.
 */
#include "ReportLookups.h"

#include <data/Sgbd.h>
#include <db/Statement.h>
#include <report/Registry.h>

namespace reports {

QHash<int, QString> unitNames(report::ReportEnv& env)
{
    QHash<int, QString> names;
    db::Statement st(env.sgbd.transaction(data::Db::Bensat), QStringLiteral("SELECT FILIAL, DESCRICAO FROM FILIAL"));
    st.open();
    while (st.fetch())
        names.insert(intKey(st.value(0)), st.value(1).toString().trimmed());
    return names;
}

} // namespace reports
