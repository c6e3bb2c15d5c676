#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// Splits an isql-style script into statements: ";" ends a statement unless "SET TERM"
// chose another terminator (for trigger and procedure bodies); literals, quoted names and
// comments are never split. isql's own commands (SET SQL DIALECT, SET NAMES, COMMIT, ...)
// are left out.
QStringList splitSqlScript(const QString& script);

// Runs a script on the connection: DDL is committed statement by statement, other
// statements together at the end. Returns the number of statements run.
int runSqlScript(Connection& connection, const QString& script);

} // namespace db
