#include "Suite.h"

#include <data/PrivateFile.h>
#include <data/ProcessValues.h>
#include <data/UserPassword.h>
#include <db/DbError.h>
#include <db/SqlScript.h>
#include <db/Statement.h>
#include <db/Transaction.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

#include <cerrno>
#include <optional>
#include <stdexcept>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace admin {

const std::vector<DatabaseInfo>& suiteDatabases()
{
    static const std::vector<DatabaseInfo> all = {
        {QStringLiteral("fatura"), QStringLiteral("fatura.fdb"), 3},
        {QStringLiteral("bensat"), QStringLiteral("bensat.fdb"), 1},
        {QStringLiteral("almoxa"), QStringLiteral("almoxa.fdb"), 3},
        {QStringLiteral("financeiro"), QStringLiteral("financeiro.fdb"), 3},
        {QStringLiteral("contabil"), QStringLiteral("contabil.fdb"), 3},
        {QStringLiteral("imagens"), QStringLiteral("imagens.fdb"), 3},
        {QStringLiteral("cep"), QStringLiteral("cep.fdb"), 3},
        {QStringLiteral("suporte"), QStringLiteral("suporte.fdb"), 3},
    };
    return all;
}

QString Target::connectionString(const DatabaseInfo& db) const
{
    const QString path = QDir(dir).absoluteFilePath(db.file);
    return server.isEmpty() ? path : server + u':' + path;
}

db::ConnectionParams Target::params(const DatabaseInfo& db) const
{
    db::ConnectionParams p;
    p.database = connectionString(db);
    p.user = user;
    p.password = password;
    p.dialect = db.dialect;
    return p;
}

bool holdsDatabases(const QString& dir)
{
    for (const DatabaseInfo& db : suiteDatabases())
        if (QFile::exists(QDir(dir).filePath(db.file)))
            return true;
    return false;
}

namespace {

QString resourceText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A schema script takes in a piece shared by two databases with isql's own
// INPUT 'file'; (the path from the schema folder), so the scripts still run in isql.
QString schemaScript(const QString& name)
{
    static const QRegularExpression input(QStringLiteral("^INPUT\\s+'([^']+)'\\s*;[ \\t]*$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::MultilineOption);
    QString text = resourceText(QStringLiteral(":/schema/") + name);
    int taken = 0;
    for (auto m = input.match(text); m.hasMatch(); m = input.match(text, m.capturedStart())) {
        if (++taken > 32) // a piece that takes itself in
            throw std::runtime_error(QStringLiteral("O script %1 repete INPUT sem fim").arg(name).toStdString());
        const QString piece = resourceText(QStringLiteral(":/schema/") + m.captured(1));
        if (piece.isEmpty())
            throw std::runtime_error(QStringLiteral("O script %1 pede %2, que não existe").arg(name, m.captured(1)).toStdString());
        text.replace(m.capturedStart(), m.capturedLength(), piece);
    }
    return text;
}

} // namespace

namespace {

constexpr QLatin1StringView kStagingPrefix(".bensat-init-");

// Staging folders of runs that ended without cleaning up (killed, power cut): their
// process is gone. A running init's folder is left alone.
void removeAbandonedStaging(const QString& dir)
{
    const QStringList names = QDir(dir).entryList({kStagingPrefix + QStringLiteral("*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool ok = false;
        const qint64 pid = name.mid(kStagingPrefix.size()).section(u'-', 0, 0).toLongLong(&ok);
        if (ok && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            QDir(QDir(dir).filePath(name)).removeRecursively();
    }
}

// Written pages reach the disk before the files are put where the program looks.
void syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return; // a server's file we may not read; the server synced it at detach
    ::fsync(fd);
    ::close(fd);
}

// Refuses to replace a database that another program has open.
void checkNotInUse(const Target& target, const DatabaseInfo& db)
{
    std::optional<db::Connection> c;
    try {
        c = db::Connection::attach(target.params(db));
    } catch (const db::DbError&) {
        return; // a broken file (a half-made database) is what --force is for
    }
    db::Transaction tr(*c);
    db::Statement st(tr, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                                        "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    st.open();
    if (st.fetch() && st.asInt64(0) > 0)
        throw std::runtime_error(QStringLiteral("O banco de dados %1 está em uso; feche o programa antes de substituí-lo")
                                     .arg(QDir(target.dir).filePath(db.file)).toStdString());
}

// Puts the staged files in place of the old ones; on any failure every file goes back
// where it was. The old files end in the staging folder, removed with it.
void moveIntoPlace(const QString& staging, const QString& dir)
{
    const QDir from(staging), to(dir);
    const QString previous = from.filePath(QStringLiteral("previous"));
    QDir().mkpath(previous);
    std::vector<std::pair<QString, QString>> done; // (from, to), undone in reverse
    auto move = [&done](const QString& a, const QString& b) {
        if (::rename(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()) != 0)
            throw std::runtime_error(QStringLiteral("Não foi possível mover %1 para %2").arg(a, b).toStdString());
        done.emplace_back(a, b);
    };
    try {
        for (const DatabaseInfo& db : suiteDatabases())
            if (QFile::exists(to.filePath(db.file)))
                move(to.filePath(db.file), QDir(previous).filePath(db.file));
        for (const DatabaseInfo& db : suiteDatabases())
            move(from.filePath(db.file), to.filePath(db.file));
    } catch (...) {
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            ::rename(QFile::encodeName(it->second).constData(), QFile::encodeName(it->first).constData());
        throw;
    }
    syncFile(dir);
}

} // namespace

const QString kQueryUser = QStringLiteral("BENSAT_CONSULTA");

void setQueryUser(const Target& target)
{
    if (target.server.isEmpty())
        return;
    if (!passwordRefusal(target.queryPassword).isEmpty() || target.queryPassword.contains(u'\''))
        throw std::runtime_error("Senha inválida para o usuário de consultas dos relatórios");
    for (const DatabaseInfo& db : suiteDatabases()) {
        if (db.key != QLatin1String("bensat"))
            continue;
        db::Connection c = db::Connection::attach(target.params(db));
        db::Transaction tr(c);
        // A user's password cannot be a bound parameter; the text was checked above.
        db::Statement::exec(tr, QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2'").arg(kQueryUser, target.queryPassword));
        tr.commit();
    }
}

void createSuite(const Target& target, bool demo, bool force, const Progress& progress)
{
    if (target.dir.trimmed().isEmpty())
        throw std::runtime_error("Informe a pasta dos bancos de dados (--dir)");
    if (!QDir().mkpath(target.dir))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(target.dir).toStdString());
    if (holdsDatabases(target.dir) && !force)
        throw std::runtime_error(QStringLiteral("A pasta %1 já contém bancos de dados (use --force para substituí-los)")
                                     .arg(target.dir).toStdString());
    removeAbandonedStaging(target.dir);

    // The new databases are made aside, in the same file system, and take the old ones'
    // place only once all of them are complete: a failure or an interruption midway leaves
    // the folder as it was.
    QTemporaryDir staging(QDir(target.dir).filePath(kStagingPrefix + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX")));
    if (!staging.isValid())
        throw std::runtime_error(QStringLiteral("Não foi possível criar uma pasta temporária em %1").arg(target.dir).toStdString());
    // A server writes the files as its own user, like it does in the target folder.
    QFile::setPermissions(staging.path(), QFileInfo(target.dir).permissions());
    Target aside = target;
    aside.dir = staging.path();

    // Made without forced writes (each of the many DDL commits would wait for the disk),
    // which are switched on once the database is complete.
    db::CreateOptions options;
    options.forcedWrites = false;
    for (const DatabaseInfo& db : suiteDatabases()) {
        if (progress)
            progress(QStringLiteral("Criando %1").arg(db.file));
        db::Connection c = db::Connection::create(aside.params(db), options);
        db::runSqlScript(c, schemaScript(db.key + QStringLiteral(".sql")));
        if (demo) {
            const QString data = schemaScript(QStringLiteral("demo/%1.sql").arg(db.key));
            if (!data.isEmpty()) {
                if (progress)
                    progress(QStringLiteral("Carregando os dados de demonstração em %1").arg(db.file));
                db::runSqlScript(c, data);
            }
        }
        c.detach();
        db::Connection::setForcedWrites(aside.params(db), true);
        syncFile(QDir(aside.dir).filePath(db.file));
    }
    if (progress)
        progress(QStringLiteral("Colocando os bancos de dados em %1").arg(target.dir));
    for (const DatabaseInfo& db : suiteDatabases())
        if (QFile::exists(QDir(target.dir).filePath(db.file)))
            checkNotInUse(target, db);
    moveIntoPlace(staging.path(), target.dir);
}

void writeConfig(const Target& target, const QString& folder)
{
    const QString path = QDir(folder.isEmpty() ? target.dir : folder).filePath(QStringLiteral("config.ini"));
    QString text;
    QTextStream out(&text);
    out << "[sgbd]\n";
    out << "usuario=" << target.user << "\n";
    out << "senha=" << target.password << "\n";
    if (!target.server.isEmpty())
        out << "senhaconsulta=" << target.queryPassword << "\n";
    for (const DatabaseInfo& db : suiteDatabases())
        if (db.key != QLatin1String("suporte"))
            out << db.key << '=' << target.connectionString(db) << "\n";
    out.flush();
    if (!data::writeOwnerOnly(path, text.toUtf8()))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1").arg(path).toStdString());
}

QString passwordRefusal(const QString& password)
{
    if (password.trimmed().isEmpty())
        return QStringLiteral("A senha não pode ser vazia");
    // Trimming it silently would store a password other than the one the user will type.
    if (password.trimmed() != password)
        return QStringLiteral("A senha não pode começar nem terminar com espaços");
    return {};
}

bool setPassword(const Target& target, int userCode, const QString& password)
{
    if (const QString refused = passwordRefusal(password); !refused.isEmpty())
        throw std::invalid_argument(refused.toStdString());
    const DatabaseInfo& fatura = suiteDatabases().front();
    db::Connection c = db::Connection::attach(target.params(fatura));
    db::Transaction tr(c);
    const bool found = data::writeUserPassword(tr, userCode, password);
    tr.commit();
    return found;
}

QString generatePassword(int length)
{
    // No look-alike characters (0/O, 1/l/I); at least one digit and one letter.
    static const QString letters = QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ");
    static const QString digits = QStringLiteral("23456789");
    auto* rng = QRandomGenerator::system();
    QString out;
    for (int i = 0; i < length; ++i) {
        const QString& pool = (i % 3 == 2) ? digits : letters;
        out += pool[rng->bounded(static_cast<int>(pool.size()))];
    }
    return out;
}

QString defaultDataDir()
{
    return data::defaultDataDir();
}

} // namespace admin
