/*
 * Builds a user's Rights for one program from that user's ACESSOSP row; user 1 gets full rights
 * without a query.
 */
#include "Rights.h"

#include <data/Sgbd.h>
#include <db/Statement.h>

namespace records {

Rights readRights(data::TSGBD& sgbd, int userCode, const QString& program)
{
    if (userCode == 1)
        return Rights::administrator();
    db::Statement st(sgbd.transaction(data::Db::Fatura),
                     QStringLiteral("SELECT INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR FROM ACESSOSP WHERE OPERADOR = :OPERADOR AND TRIM(PROGRAMA) = :PROGRAMA"));
    st.setParam(QStringLiteral("OPERADOR"), userCode);
    st.setParam(QStringLiteral("PROGRAMA"), program.trimmed());
    st.open();
    Rights r;
    // Each flag is true only for exactly "S"; any other value, or no row at all, leaves it false.
    if (st.fetch()) {
        r.incluir = st.asString(0) == u"S";
        r.alterar = st.asString(1) == u"S";
        r.excluir = st.asString(2) == u"S";
        r.imprimir = st.asString(3) == u"S";
    }
    return r;
}

} // namespace records
