#pragma once

#include <db/Connection.h>
#include <db/Transaction.h>
#include <admin/Suite.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// Fresh databases for one test, removed afterwards. Embedded files by default;
// with BENSAT_TEST_SERVER=host/port the same databases are created on that server
// (password from BENSAT_TEST_PASSWORD, files under BENSAT_TEST_SERVER_DIR).
class TestDb {
public:
    TestDb();
    ~TestDb();

    bool serverMode() const { return !m_server.isEmpty(); }
    // Connection parameters for a database called name (the file need not exist).
    db::ConnectionParams params(const QString& name, int dialect = 3) const;
    // Creates an empty database with WIN1252 text.
    db::Connection create(const QString& name, int dialect = 3) const;
    db::Connection attach(const QString& name, int dialect = 3) const;
    QString folder() const { return m_dir.path(); }

    // The suite's eight databases made from the schema scripts (with the demo data when
    // asked): built once per test program as a template, then copied for each test.
    admin::Target suite(bool demo = false) const;
    db::Connection attach(const admin::Target& target, const QString& key) const;

private:
    QTemporaryDir m_dir;
    QString m_server;
    QString m_serverDir;
    QString m_password;
};

// The first row of a query, as values (empty when there is none).
QVariantList firstRow(db::Transaction& tr, const QString& sql);

// Runs an isql-style script (SET TERM for bodies) and commits it.
void execScript(db::Connection& c, const QString& script);

} // namespace testsupport

// Readable QStrings in test failures.
#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
