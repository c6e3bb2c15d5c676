#include "TestDb.h"

#include <db/SqlScript.h>
#include <db/Statement.h>

#include <QDir>
#include <utility>
#include <QFile>
#include <QUuid>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>

namespace testsupport {

TestDb::TestDb()
    : m_dir(QDir::tempPath() + QStringLiteral("/bensat-test-XXXXXX")),
      m_server(qEnvironmentVariable("BENSAT_TEST_SERVER")),
      m_serverDir(qEnvironmentVariable("BENSAT_TEST_SERVER_DIR", QDir::tempPath())),
      m_password(qEnvironmentVariable("BENSAT_TEST_PASSWORD"))
{
    if (serverMode()) {
        // Server-side files live where the server can write; one folder per fixture.
        m_serverDir += QStringLiteral("/t-") + QUuid::createUuid().toString(QUuid::Id128);
        QDir().mkpath(m_serverDir);
    }
}

TestDb::~TestDb()
{
    if (serverMode())
        QDir(m_serverDir).removeRecursively();
}

db::ConnectionParams TestDb::params(const QString& name, int dialect) const
{
    db::ConnectionParams p;
    p.dialect = dialect;
    if (serverMode()) {
        p.database = m_server + u':' + m_serverDir + u'/' + name + QStringLiteral(".fdb");
        p.password = m_password;
    } else {
        p.database = m_dir.filePath(name + QStringLiteral(".fdb"));
    }
    return p;
}

db::Connection TestDb::create(const QString& name, int dialect) const
{
    return db::Connection::create(params(name, dialect));
}

db::Connection TestDb::attach(const QString& name, int dialect) const
{
    return db::Connection::attach(params(name, dialect));
}

namespace {

// A fingerprint of the schema and demo scripts compiled into this program.
QString schemaFingerprint()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QDirIterator it(QStringLiteral(":/schema"), QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString& f : files) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
    }
    return QString::fromLatin1(hash.result().toHex().left(12));
}

} // namespace

admin::Target TestDb::suite(bool demo) const
{
    admin::Target base;
    base.server = m_server;
    base.password = m_password;
    // One fixed password for every test program, so programs running side by side agree.
    if (serverMode())
        base.queryPassword = QStringLiteral("consulta-teste");

    // The template is shared by every test program of a run (and later runs) until a
    // script changes; it is built aside and renamed into place, so parallel tests agree.
    const QString root = serverMode() ? QFileInfo(m_serverDir).absolutePath() : QDir::tempPath();
    const QString name = QStringLiteral("bensat-template-%1-%2%3").arg(schemaFingerprint(), demo ? QStringLiteral("demo") : QStringLiteral("empty"),
                                                                       serverMode() ? QStringLiteral("-server") : QString());
    const QString templateDir = QDir(root).filePath(name);
    if (!QFile::exists(QDir(templateDir).filePath(QStringLiteral("ready")))) {
        QTemporaryDir work(QDir(root).filePath(name + QStringLiteral("-XXXXXX")));
        work.setAutoRemove(false);
        admin::Target t = base;
        t.dir = work.path();
        admin::createSuite(t, demo, false);
        QFile(QDir(work.path()).filePath(QStringLiteral("ready"))).open(QIODevice::WriteOnly);
        if (!QDir().rename(work.path(), templateDir))
            QDir(work.path()).removeRecursively(); // another test program got there first
    }

    admin::Target target = base;
    target.dir = serverMode() ? m_serverDir : m_dir.path();
    if (serverMode()) {
        static bool queryUserSet = false;
        if (!std::exchange(queryUserSet, true)) {
            admin::Target any = target;
            any.dir = templateDir;
            try {
                admin::setQueryUser(any);
            } catch (const std::exception&) {
                // Another test program setting the same password at the same moment; an
                // attachment as that user shows any real failure.
            }
        }
    }
    for (const admin::DatabaseInfo& db : admin::suiteDatabases()) {
        const QString to = QDir(target.dir).filePath(db.file);
        QFile::remove(to);
        QFile::copy(QDir(templateDir).filePath(db.file), to);
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                      QFile::ReadOther | QFile::WriteOther);
    }
    return target;
}

db::Connection TestDb::attach(const admin::Target& target, const QString& key) const
{
    for (const admin::DatabaseInfo& db : admin::suiteDatabases())
        if (db.key == key)
            return db::Connection::attach(target.params(db));
    throw std::invalid_argument("unknown database key");
}

QVariantList firstRow(db::Transaction& tr, const QString& sql)
{
    db::Statement st(tr, sql);
    st.open();
    QVariantList out;
    if (st.fetch())
        for (int i = 0; i < st.columnCount(); ++i)
            out << st.value(i);
    return out;
}

void execScript(db::Connection& c, const QString& script)
{
    db::runSqlScript(c, script);
}

} // namespace testsupport
