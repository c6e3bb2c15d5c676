/*
 * Looks up supplier names in the warehouse registry by numeric key, querying once per key and
 * caching each answer until clear().
 */
#include "SupplierNames.h"

#include <data/Sgbd.h>
#include <db/Statement.h>

namespace reports {

QString SupplierNames::name(const QVariant& key)
{
    if (key.isNull())
        return {};
    const qint64 k = key.toLongLong();
    auto found = m_names.constFind(k);
    if (found != m_names.constEnd())
        return *found;
    ++m_reads;
    db::Statement st(m_sgbd.transaction(data::Db::Almoxa), QStringLiteral("SELECT NOME FROM CADASTRO WHERE FORNECEDOR = :FORNECEDOR"));
    st.setParam(QStringLiteral("FORNECEDOR"), k);
    st.open();
    // A key the registry lacks is cached as empty too, so it is queried only once.
    const QString name = st.fetch() ? st.value(0).toString().trimmed() : QString();
    m_names.insert(k, name);
    return name;
}

void SupplierNames::clear()
{
    m_names.clear();
    m_reads = 0;
}

} // namespace reports
