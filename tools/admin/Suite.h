#pragma once

#include <db/Connection.h>

#include <QString>
#include <functional>
#include <vector>

namespace admin {

// One database of the suite: its key in config.ini, its file and its SQL dialect.
struct DatabaseInfo {
    QString key;     // "fatura", "bensat", ...
    QString file;    // "fatura.fdb"
    int dialect = 3; // the asset database keeps dialect 1
};

const std::vector<DatabaseInfo>& suiteDatabases();

// Where the databases live: a folder of embedded files, or a folder on a Firebird server.
struct Target {
    QString dir;
    QString server; // "host/port" or "host"; empty = embedded files in dir
    QString user = QStringLiteral("SYSDBA");
    QString password;
    // On a server: the password of BENSAT_CONSULTA, the user the users' own reports run as.
    // Embedded databases need none.
    QString queryPassword;

    QString connectionString(const DatabaseInfo& db) const;
    db::ConnectionParams params(const DatabaseInfo& db) const;
};

using Progress = std::function<void(const QString&)>;

// True when dir already holds any of the suite's database files.
bool holdsDatabases(const QString& dir);

// Creates every database from its schema script; with demo, loads the demo data too.
// Existing files are replaced only with force (otherwise a std::runtime_error), and only
// once all the new ones are complete: when anything fails (progress may throw to stop
// it) the folder keeps its old files. An empty dir is refused.
void createSuite(const Target& target, bool demo, bool force, const Progress& progress = {});

// The database user that runs the users' own report statements (granted SELECT only).
extern const QString kQueryUser;

// On a server, creates BENSAT_CONSULTA or gives it the target's queryPassword; nothing
// for embedded files.
void setQueryUser(const Target& target);

// Writes config.ini pointing at the databases, in the given folder (default: the target's).
void writeConfig(const Target& target, const QString& folder = {});

// Why a new password cannot be taken (empty, or blanks around it), or empty when it can.
QString passwordRefusal(const QString& password);

// Sets a user's password (stored as typed, the suite's format). False when no such user;
// a refused password throws std::invalid_argument with passwordRefusal's text.
bool setPassword(const Target& target, int userCode, const QString& password);

// A password of letters and digits for a new administrator.
QString generatePassword(int length = 10);

// The user's data folder that the program's built-in defaults point at.
QString defaultDataDir();

} // namespace admin
