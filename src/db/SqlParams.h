#pragma once

#include <QString>
#include <QStringList>

namespace db {

// A statement whose ":NAME" parameters were turned into "?" placeholders.
struct ParsedSql {
    QString sql;       // the text sent to the server
    QStringList names; // upper-cased parameter name of each "?", in order
};

// Finds ":NAME" parameters outside string literals, quoted identifiers and comments.
// A bare "?" stays a positional parameter with an empty name.
ParsedSql parseNamedParams(const QString& sql);

// Where the literal, quoted name or comment starting at i ends (one past it), or -1 when
// nothing of the kind starts there. Shared by the parameter parser and the script splitter.
qsizetype skipQuotedOrComment(QStringView sql, qsizetype i);

} // namespace db
