#include "Suite.h"

#include <data/ProcessValues.h>
#include <db/SqlScript.h>
#include <db/Statement.h>
#include <db/Transaction.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <stdexcept>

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

void createSuite(const Target& target, bool demo, bool force, const Progress& progress)
{
    QDir().mkpath(target.dir);
    if (holdsDatabases(target.dir)) {
        if (!force)
            throw std::runtime_error(QStringLiteral("A pasta %1 já contém bancos de dados (use --force para substituí-los)")
                                         .arg(target.dir).toStdString());
        for (const DatabaseInfo& db : suiteDatabases()) {
            if (!QFile::exists(QDir(target.dir).filePath(db.file)))
                continue;
            // Drop through the engine so a server lets go of the file too.
            db::Connection c = db::Connection::attach(target.params(db));
            c.dropDatabase();
        }
    }
    for (const DatabaseInfo& db : suiteDatabases()) {
        if (progress)
            progress(QStringLiteral("Criando %1").arg(db.file));
        db::Connection c = db::Connection::create(target.params(db));
        db::runSqlScript(c, schemaScript(db.key + QStringLiteral(".sql")));
        if (demo) {
            const QString data = schemaScript(QStringLiteral("demo/%1.sql").arg(db.key));
            if (!data.isEmpty())
                db::runSqlScript(c, data);
        }
    }
}

void writeConfig(const Target& target, const QString& folder)
{
    QFile f(QDir(folder.isEmpty() ? target.dir : folder).filePath(QStringLiteral("config.ini")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1").arg(f.fileName()).toStdString());
    QTextStream out(&f);
    out << "[sgbd]\n";
    out << "usuario=" << target.user << "\n";
    out << "senha=" << target.password << "\n";
    for (const DatabaseInfo& db : suiteDatabases())
        if (db.key != QLatin1String("suporte"))
            out << db.key << '=' << target.connectionString(db) << "\n";
}

bool setPassword(const Target& target, int userCode, const QString& password)
{
    const DatabaseInfo& fatura = suiteDatabases().front();
    db::Connection c = db::Connection::attach(target.params(fatura));
    db::Transaction tr(c);
    const quint64 n = db::Statement::exec(tr, QStringLiteral("UPDATE USUARIOS SET SENHA = :SENHA WHERE CODIGO = :CODIGO"),
                                          {{QStringLiteral("SENHA"), password.trimmed()}, {QStringLiteral("CODIGO"), userCode}});
    tr.commit();
    return n > 0;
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
