#pragma once

#include <QString>

namespace data {

// The logged-in user's session: who, and the login-log row the server gave it.
struct Session {
    bool active = false;
    int userCode = 0;
    QString userName;
    qint64 logIndex = 0; // LOGUSUARIO.INDICE returned by the insert
};

} // namespace data
