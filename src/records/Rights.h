#pragma once

#include <QString>

namespace data {
class TSGBD;
}

namespace records {

// A user's rights on one program: the flags of his ACESSOSP row ("S" allows).
struct Rights {
    bool incluir = false;
    bool alterar = false;
    bool excluir = false;
    bool imprimir = false;
    bool admin = false; // user 1: no limits

    bool mayInsert() const { return admin || incluir; }
    bool mayChange() const { return admin || alterar; }
    bool mayDelete() const { return admin || excluir; }
    bool mayPrint() const { return admin || imprimir; }

    static Rights administrator() { return {true, true, true, true, true}; }
};

// Reads the user's own row for the program (bound values; blanks around the stored name
// do not count); no row means no rights. User 1 has every right.
Rights readRights(data::TSGBD& sgbd, int userCode, const QString& program);

} // namespace records
