#pragma once

#include <QString>

namespace db {
class Transaction;
}

namespace data {

// How a login password is kept: USUARIOS.SENHA holds it as plain text, without surrounding
// blanks, compared case-sensitively by the login. Every writer goes through here, inside
// the caller's transaction (the caller commits). Returns whether the user exists.
bool writeUserPassword(db::Transaction& tr, int userCode, const QString& password);

// Whether the user's stored password is this one; the comparison is the server's, so the
// stored text never reaches the program.
bool isUserPassword(db::Transaction& tr, int userCode, const QString& password);

} // namespace data
