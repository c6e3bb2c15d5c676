#include "SqlReportRunner.h"

#include <data/ErrorHandler.h>
#include <db/SqlParams.h>
#include <db/Statement.h>
#include <db/Transaction.h>

namespace reports {

namespace {

constexpr long long kNoPrivilege = 335544352; // isc_no_priv
constexpr long long kCancelledCode = 335544794; // isc_cancelled

// The first word after blanks and comments, upper case; the first character when no word
// comes first; empty when nothing does.
QString firstWord(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size()) {
        if (sql[i].isSpace()) {
            ++i;
            continue;
        }
        const bool comment = sql.mid(i, 2) == u"--" || sql.mid(i, 2) == u"/*";
        if (!comment)
            break;
        const qsizetype end = db::skipQuotedOrComment(sql, i);
        i = end < 0 ? sql.size() : end;
    }
    qsizetype j = i;
    while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
        ++j;
    if (j == i)
        return sql.mid(i, 1);
    return sql.mid(i, j - i).toUpper();
}

// The statement without a closing ";" (and the blanks around it), which the server's
// prepare does not take; anything after it stays, for the server to refuse.
QString withoutClosingSemicolon(QString sql)
{
    sql = sql.trimmed();
    if (sql.endsWith(u';')) {
        sql.chop(1);
        sql = sql.trimmed();
    }
    return sql;
}

// The object a privilege error names: the last text of its item.
QString refusedObject(const db::DbError& e)
{
    QString object;
    bool inItem = false;
    for (const db::DbError::Arg& a : e.status()) {
        if (a.type == 1 /* isc_arg_gds */) {
            if (inItem)
                break;
            inItem = a.number == kNoPrivilege;
        } else if (inItem && !a.text.empty()) {
            object = QString::fromStdString(a.text);
        }
    }
    return object;
}

// A date given to a parameter the server typed as text goes in ISO order, which the server
// reads the same whatever its date settings (dd/mm would be read month-first).
QVariant forParameter(const db::Column& param, const QVariant& value)
{
    if (!db::isTextType(param.type))
        return value;
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return value;
}

QVariantMap byUpperName(const QVariantMap& values)
{
    QVariantMap out;
    for (auto it = values.begin(); it != values.end(); ++it)
        out.insert(it.key().toUpper(), it.value());
    return out;
}

db::TransactionOptions readOnly()
{
    db::TransactionOptions options;
    options.isolation = db::Isolation::ReadCommitted;
    options.readOnly = true;
    return options;
}

// Each of the statement's parameters takes its value by name; a name with none is null.
void bind(db::Statement& st, const QVariantMap& byName)
{
    for (int i = 0; i < st.paramCount(); ++i) {
        const db::Column p = st.paramColumn(i);
        st.setParam(i, forParameter(p, byName.value(p.name)));
    }
}

bool isSelect(const QString& word)
{
    return word == u"SELECT" || word == u"WITH";
}

QString detail(const db::DbError& e)
{
    return QStringLiteral("\r%1 - %2").arg(e.code()).arg(data::ErrorHandler::serverMessage(e));
}

} // namespace

const QString SqlReportRunner::kCapNotice =
    QStringLiteral("Mostrando as primeiras 100.000 linhas. A impressão e a exportação trazem todas.");
const QString SqlReportRunner::kNotOneSelect =
    QStringLiteral("Somente uma instrução SELECT pode ser executada pelo Construtor de Relatório.");
const QString SqlReportRunner::kEmpty = QStringLiteral("Informe a instrução SQL do relatório.");
const QString SqlReportRunner::kCancelled = QStringLiteral("Consulta cancelada pelo usuário.");
const QString SqlReportRunner::kNoAccess =
    QStringLiteral("A consulta usa um objeto que o Construtor de Relatório não pode acessar:\r");
const QString SqlReportRunner::kCannotAttach =
    QStringLiteral("Não foi possível conectar ao banco de dados de consultas dos relatórios.\rEntre em contato com o T.I. (CPD)");

SqlReportError::SqlReportError(const QString& message, std::optional<db::DbError> server)
    : std::runtime_error(message.toStdString()), m_server(std::move(server))
{
}

SqlReportRunner::SqlReportRunner(db::ConnectionParams params) : m_params(std::move(params)) {}

SqlReportRunner::~SqlReportRunner() = default;

QStringList SqlReportRunner::parameters(const QString& sql)
{
    QStringList out;
    for (const QString& n : db::parseNamedParams(sql).names)
        if (!n.isEmpty() && !out.contains(n))
            out << n;
    return out;
}

std::shared_ptr<db::Connection> SqlReportRunner::connection()
{
    std::lock_guard lock(m_mutex);
    // Kept from run to run without a round trip to ask whether it still answers: a lost one
    // shows when the next run starts its transaction, and open() attaches again then.
    if (m_connection && m_connection->isAttached())
        return m_connection;
    m_connection.reset();
    try {
        m_connection = std::make_shared<db::Connection>(db::Connection::attach(m_params));
    } catch (const db::DbError& e) {
        throw SqlReportError(kCannotAttach + detail(e), e);
    }
    return m_connection;
}

void SqlReportRunner::cancel()
{
    std::lock_guard lock(m_mutex);
    if (m_connection)
        m_connection->cancelOperation();
}

struct SqlReportCursor::Parts {
    std::shared_ptr<db::Connection> connection;
    db::Transaction transaction;
    std::optional<db::Statement> statement;

    // Starts the transaction at once: the first round trip on a kept attachment is where a
    // lost one shows, and open() then attaches again.
    explicit Parts(std::shared_ptr<db::Connection> c) : connection(std::move(c)), transaction(*connection, readOnly())
    {
        transaction.start();
    }

    [[noreturn]] void fail(const db::DbError& e) const
    {
        if (e.hasCode(kCancelledCode))
            throw SqlReportError(SqlReportRunner::kCancelled, e);
        if (e.hasCode(kNoPrivilege))
            throw SqlReportError(SqlReportRunner::kNoAccess + refusedObject(e), e);
        // A lost attachment is this runner's own trouble, never the program's: the next run
        // attaches again.
        if (!connection->answers())
            throw SqlReportError(SqlReportRunner::kCannotAttach + detail(e), e);
        throw SqlReportError(e.message(), e);
    }
};

SqlReportCursor::SqlReportCursor(std::unique_ptr<Parts> parts) : m_parts(std::move(parts))
{
    const db::Statement& st = *m_parts->statement;
    for (int i = 0; i < st.columnCount(); ++i)
        m_columns.push_back(st.column(i));
}

SqlReportCursor::~SqlReportCursor()
{
    if (!m_parts)
        return;
    try {
        m_parts->statement.reset();
        m_parts->transaction.rollback();
    } catch (const db::DbError&) {
        // An attachment already lost has nothing left to end.
    }
}

bool SqlReportCursor::fetch(int count, std::vector<QVariantList>& into)
{
    if (m_atEnd)
        return false;
    db::Statement& st = *m_parts->statement;
    try {
        for (int n = 0; n < count; ++n) {
            if (!st.fetch()) {
                m_atEnd = true;
                return false;
            }
            QVariantList row;
            row.reserve(st.columnCount());
            for (int i = 0; i < st.columnCount(); ++i)
                row << st.value(i);
            into.push_back(std::move(row));
        }
    } catch (const db::DbError& e) {
        m_atEnd = true;
        m_parts->fail(e);
    }
    return true;
}

void SqlReportCursor::execute()
{
    try {
        m_parts->statement->open();
    } catch (const db::DbError& e) {
        m_atEnd = true;
        m_parts->fail(e);
    }
}

std::unique_ptr<SqlReportCursor> SqlReportRunner::open(const QString& text, const QVariantMap& values)
{
    std::unique_ptr<SqlReportCursor> cursor = prepare(text, values);
    cursor->execute();
    return cursor;
}

std::unique_ptr<SqlReportCursor> SqlReportRunner::prepare(const QString& text, const QVariantMap& values)
{
    const QString sql = withoutClosingSemicolon(text);
    const QString word = firstWord(sql);
    if (word.isEmpty())
        throw SqlReportError(kEmpty);
    // EXECUTE BLOCK is typed a select by the server, so the first word is looked at too.
    if (!isSelect(word))
        throw SqlReportError(kNotOneSelect);

    std::unique_ptr<SqlReportCursor::Parts> parts;
    try {
        parts = std::make_unique<SqlReportCursor::Parts>(connection());
    } catch (const db::DbError&) {
        // The attachment kept from the last run is gone (the server restarted, the network
        // dropped): once more on a new one.
        {
            std::lock_guard lock(m_mutex);
            m_connection.reset();
        }
        try {
            parts = std::make_unique<SqlReportCursor::Parts>(connection());
        } catch (const db::DbError& e) {
            throw SqlReportError(kCannotAttach + detail(e), e);
        }
    }
    try {
        db::Statement& st = parts->statement.emplace(parts->transaction, sql);
        // Refuses "SELECT ... FOR UPDATE" and anything else the server does not type a select.
        if (!st.isPlainSelect())
            throw SqlReportError(kNotOneSelect);
        bind(st, byUpperName(values));
    } catch (const db::DbError& e) {
        parts->fail(e);
    }
    return std::unique_ptr<SqlReportCursor>(new SqlReportCursor(std::move(parts)));
}

SqlReportResult SqlReportRunner::run(const QString& sql, const QVariantMap& values, int cap)
{
    std::unique_ptr<SqlReportCursor> cursor = open(sql, values);
    SqlReportResult result;
    result.columns = cursor->columns();
    cursor->fetch(cap, result.rows);
    // One row past the cap tells whether there were more.
    std::vector<QVariantList> past;
    result.truncated = cursor->fetch(1, past) && !past.empty();
    return result;
}

void SqlReportRunner::check(const QString& text, const QVariantMap& values)
{
    const QString sql = withoutClosingSemicolon(text);
    if (!isSelect(firstWord(sql)))
        return;
    std::shared_ptr<db::Connection> c;
    try {
        c = connection();
    } catch (const SqlReportError&) {
        return;
    }
    db::Transaction tr(*c, readOnly());
    try {
        db::Statement st(tr, sql);
        if (!st.isPlainSelect())
            return;
        // The same conversion the run makes when it binds them.
        const QVariantMap byName = byUpperName(values);
        for (int i = 0; i < st.paramCount(); ++i) {
            const db::Column p = st.paramColumn(i);
            db::normalizeValue(p, forParameter(p, byName.value(p.name)));
        }
    } catch (const db::DbError&) {
        // What else is wrong with the statement, the run says.
    }
}

} // namespace reports
