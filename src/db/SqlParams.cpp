/*
 * Rewrites :NAME parameters to "?" and records each placeholder's name in order. Literals, quoted
 * names and comments are copied untouched. skipQuotedOrComment does that skipping for both this
 * parser and the script splitter.
 */
#include "SqlParams.h"

namespace db {

namespace {
bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }
} // namespace

qsizetype skipQuotedOrComment(QStringView sql, qsizetype i)
{
    const qsizetype n = sql.size();
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
        // A doubled quote is an escaped one.
        qsizetype j = i + 1;
        while (j < n) {
            if (sql[j] == c) {
                // Example: in 'it''s' the doubled quote is stepped over, and the literal ends
                // after the final quote.
                if (j + 1 < n && sql[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        // An unclosed literal, quoted name or block comment runs to the end of the text.
        return n;
    }
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
        const qsizetype j = sql.indexOf(u'\n', i);
        // A line comment stops before its newline, which the caller then copies as ordinary text.
        return j < 0 ? n : j;
    }
    if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
        const qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
        return j < 0 ? n : j + 2;
    }
    return -1;
}

ParsedSql parseNamedParams(const QString& sql)
{
    ParsedSql out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (const qsizetype end = skipQuotedOrComment(sql, i); end >= 0) {
            out.sql += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            // Example: "WHERE ID = :id" becomes "WHERE ID = ?", with the name ID.
            out.names << sql.mid(i + 1, j - i - 1).toUpper();
            out.sql += u'?';
            i = j;
        } else {
            if (c == u'?')
                out.names << QString();
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace db
