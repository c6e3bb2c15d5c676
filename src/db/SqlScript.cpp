#include "SqlScript.h"

#include "Connection.h"
#include "Statement.h"
#include "Transaction.h"

#include <QRegularExpression>

namespace db {

namespace {

bool isClientCommand(const QString& statement)
{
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
    auto finish = [&] {
        const QString st = current.trimmed();
        current.clear();
        if (st.isEmpty())
            return;
        const auto m = setTerm.match(st);
        if (m.hasMatch())
            term = m.captured(1);
        else if (!isClientCommand(st))
            out << st;
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += QStringView(script).mid(i, qMin(j + 1, n) - i);
            i = qMin(j + 1, n);
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            qsizetype j = script.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            if (!current.trimmed().isEmpty())
                current += QStringView(script).mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            qsizetype j = script.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            if (!current.trimmed().isEmpty())
                current += QStringView(script).mid(i, j - i);
            i = j;
        } else if (QStringView(script).mid(i).startsWith(term)) {
            finish();
            i += term.size();
        } else {
            current += c;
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
        if (ddl)
            tr.commit();
        ++count;
    }
    tr.commit();
    return count;
}

} // namespace db
