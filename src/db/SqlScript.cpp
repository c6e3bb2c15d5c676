/*
 * Splits an isql-style script into statements and runs them in one Transaction. The splitter walks
 * the text with skipQuotedOrComment, so a terminator inside a literal or comment does not count.
 * It also tracks SET TERM changes and drops client commands. The runner commits around each DDL
 * statement.
 */
#include "SqlScript.h"

#include "Connection.h"
#include "SqlParams.h"
#include "Statement.h"
#include "Transaction.h"

#include <QRegularExpression>

namespace db {

namespace {

bool isClientCommand(const QString& statement)
{
    // COMMIT matches only on its own (optionally with WORK); SET TERM is caught earlier, in
    // finish, before this check.
    static const QRegularExpression re(
        QStringLiteral("^(SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|ECHO|BAIL|LIST|COUNT|STATS|PLAN|HEADING)\\b|COMMIT(\\s+WORK)?$|INPUT\\s)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}

bool isDdl(const QString& statement)
{
    static const QRegularExpression re(QStringLiteral("^(CREATE|ALTER|DROP|RECREATE|DECLARE|GRANT|REVOKE|COMMENT)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}

} // namespace

QStringList splitSqlScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;
    // finish closes the statement gathered so far. A SET TERM changes the terminator for the rest
    // of the script instead of producing a statement.
    auto finish = [&] {
        const QString st = current.trimmed();
        current.clear();
        if (st.isEmpty())
            return;
        const auto m = setTerm.match(st);
        // Example: "SET TERM ^ ;" arrives as "SET TERM ^", so a procedure body with ";" inside
        // stays whole until "^", and "SET TERM ; ^" switches back.
        if (m.hasMatch())
            term = m.captured(1);
        else if (!isClientCommand(st))
            out << st;
    };
    while (i < n) {
        if (const qsizetype end = skipQuotedOrComment(script, i); end >= 0) {
            // Comments before a statement are dropped; the rest is kept as written.
            const bool comment = script[i] == u'-' || script[i] == u'/';
            // A comment is kept only once the statement has text, so leading comments vanish and
            // inner ones reach the server.
            if (!comment || !current.trimmed().isEmpty())
                current += QStringView(script).mid(i, end - i);
            i = end;
        } else if (QStringView(script).mid(i).startsWith(term)) {
            finish();
            i += term.size();
        } else {
            current += script[i];
            ++i;
        }
    }
    finish();
    return out;
}

int runSqlScript(Connection& connection, const QString& script)
{
    Transaction tr(connection);
    int count = 0;
    for (const QString& statement : splitSqlScript(script)) {
        const bool ddl = isDdl(statement);
        if (ddl)
            tr.commit(); // DML before this point, and earlier objects, must be visible
        Statement st(tr, statement, ParamStyle::Raw);
        st.execute();
        // DDL is also committed right after it runs, so the statements that follow can use the new
        // objects.
        if (ddl)
            tr.commit();
        ++count;
    }
    // This final commit covers the DML after the last DDL. A statement that throws stops the loop,
    // so later statements do not run.
    tr.commit();
    return count;
}

} // namespace db
