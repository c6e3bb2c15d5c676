/*
 * Stores and checks a user's login password in USUARIOS with bound parameters, inside the caller's
 * transaction.
 */
#include "UserPassword.h"

#include <db/Statement.h>

namespace data {

bool writeUserPassword(db::Transaction& tr, int userCode, const QString& password)
{
    // An unknown user code updates no rows and returns false; blanks around the password are
    // dropped before binding.
    return db::Statement::exec(tr, QStringLiteral("UPDATE USUARIOS SET SENHA = :SENHA WHERE CODIGO = :CODIGO"),
                               {{QStringLiteral("SENHA"), password.trimmed()}, {QStringLiteral("CODIGO"), userCode}})
        > 0;
}

bool isUserPassword(db::Transaction& tr, int userCode, const QString& password)
{
    db::Statement st(tr, QStringLiteral("SELECT 1 FROM USUARIOS WHERE CODIGO = :CODIGO AND SENHA = :SENHA"));
    st.setParam(QStringLiteral("CODIGO"), userCode);
    st.setParam(QStringLiteral("SENHA"), password);
    st.open();
    return st.fetch();
}

} // namespace data
