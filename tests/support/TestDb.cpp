#include "TestDb.h"

#include <db/SqlScript.h>

#include <QDir>
#include <QFile>
#include <QUuid>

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

void execScript(db::Connection& c, const QString& script)
{
    db::runSqlScript(c, script);
}

} // namespace testsupport
