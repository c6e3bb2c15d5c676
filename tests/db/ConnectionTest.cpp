/*
 * Tests for db's Connection, Transaction and Statement against a server reached through TestDb.
 * They cover databases created in dialects 1 and 3, server error codes carried by DbError,
 * databases that cannot be reached, reading generators without advancing them, and handles that
 * stay usable after a move. errorCode runs a call and returns the DbError code it threw, or 0 when
 * nothing was thrown, and also requires a non-empty message.
 */
#include "support/TestDb.h"

#include <db/DbError.h>
#include <db/Statement.h>

#include <gtest/gtest.h>

using namespace db;
using testsupport::TestDb;

namespace {

// Exceptions other than DbError are not caught and leave the test.
long long errorCode(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.message().isEmpty());
        return e.code();
    }
    return 0;
}

int databaseDialect(Connection& c)
{
    Transaction tr(c);
    // The dialect is read through a fresh transaction on the given connection.
    Statement st(tr, QStringLiteral("SELECT MON$SQL_DIALECT FROM MON$DATABASE"));
    st.open();
    EXPECT_TRUE(st.fetch());
    return static_cast<int>(st.asInt64(0));
}

} // namespace

TEST(Connection, CreatesDatabasesInBothDialectsAndDateTypesDiffer)
{
    TestDb t;
    for (int dialect : {1, 3}) {
        SCOPED_TRACE(dialect);
        const QString name = QStringLiteral("d%1").arg(dialect);
        {
            Connection c = t.create(name, dialect);
            testsupport::execScript(c, QStringLiteral("CREATE TABLE T (D DATE)"));
        }
        Connection c = t.attach(name, dialect);
        EXPECT_TRUE(c.isAttached());
        EXPECT_EQ(databaseDialect(c), dialect);
        Transaction tr(c);
        Statement st(tr, QStringLiteral("SELECT D FROM T"));
        // Dialect 1's DATE carries a time of day.
        EXPECT_EQ(st.column(0).type, dialect == 1 ? FieldType::Timestamp : FieldType::Date);
    }
}

TEST(Connection, ServerErrorsKeepTheirCodes)
{
    TestDb t;
    Connection c = t.create(QStringLiteral("errors"));
    testsupport::execScript(c, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(5));"
                                              "INSERT INTO T VALUES (1, 'a')"));
    Transaction tr(c);

    // A duplicate primary key, a value longer than VARCHAR(5) and a select on a missing table each
    // give their own server code; the last fails while the statement is being prepared.
    EXPECT_EQ(errorCode([&] { Statement::exec(tr, QStringLiteral("INSERT INTO T (ID) VALUES (1)")); }), 335544665);
    EXPECT_EQ(errorCode([&] {
                  Statement::exec(tr, QStringLiteral("INSERT INTO T VALUES (2, :N)"), {{QStringLiteral("N"), QStringLiteral("longer")}});
              }),
              335544321);
    EXPECT_EQ(errorCode([&] { Statement st(tr, QStringLiteral("SELECT * FROM NAO_EXISTE")); }), 335544569);

    // Two attachments updating one row with no wait: Firebird 3 reports the row conflict
    // as a deadlock with "update conflicts with concurrent update" behind it.
    Connection other = t.attach(QStringLiteral("errors"));
    Transaction tr2(other);
    Statement::exec(tr, QStringLiteral("UPDATE T SET NOME = 'x' WHERE ID = 1"));
    try {
        Statement::exec(tr2, QStringLiteral("UPDATE T SET NOME = 'y' WHERE ID = 1"));
        ADD_FAILURE() << "no conflict";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 335544336);
        // hasCode searches every code in the error, not only the first one.
        EXPECT_TRUE(e.hasCode(335544451));
        EXPECT_TRUE(e.hasCode(335544878)); // and the number of the transaction holding the row
    }
    // Both transactions are rolled back so the table reservation below starts with no pending row
    // changes.
    tr.rollback();
    tr2.rollback();

    // A table held by another attachment: the lock manager's "lock conflict on no wait transaction".
    TransactionOptions reserve;
    reserve.reserveForWrite << QStringLiteral("T");
    Transaction holder(c, reserve);
    // The holder is started explicitly so its write reservation on T is in place before the other
    // attachment tries to insert.
    holder.start();
    EXPECT_EQ(errorCode([&] { Statement::exec(tr2, QStringLiteral("INSERT INTO T VALUES (3, 'c')")); }), 335544345);
}

TEST(Connection, UnreachableDatabasesFailWithTheServerCode)
{
    TestDb t;
    ConnectionParams missing = t.params(QStringLiteral("does-not-exist"));
    EXPECT_EQ(errorCode([&] { Connection::attach(missing); }), 335544344);

    ConnectionParams noServer;
    // The database string names port 1 on the local host, where the attach is expected to fail
    // with its own code.
    noServer.database = QStringLiteral("127.0.0.1/1:/tmp/none.fdb");
    noServer.password = QStringLiteral("x");
    EXPECT_EQ(errorCode([&] { Connection::attach(noServer); }), 335544721);
}

TEST(Connection, GeneratorPeekDoesNotAdvance)
{
    TestDb t;
    Connection c = t.create(QStringLiteral("gen"));
    testsupport::execScript(c, QStringLiteral("CREATE GENERATOR GEN_T"));
    Transaction tr(c);
    // With no increment the generator is only read; with 1 it advances and returns the new value,
    // and a later read sees that value.
    EXPECT_EQ(c.generatorValue(tr, QStringLiteral("GEN_T")), 0);
    EXPECT_EQ(c.generatorValue(tr, QStringLiteral("GEN_T"), 1), 1);
    EXPECT_EQ(c.generatorValue(tr, QStringLiteral("GEN_T")), 1);
    // A name holding other SQL is refused with UsageError.
    EXPECT_THROW(c.generatorValue(tr, QStringLiteral("GEN_T; DROP TABLE X")), UsageError);
    EXPECT_EQ(errorCode([&] { c.generatorValue(tr, QStringLiteral("GEN_NONE")); }), 335544343); // "generator is not defined" behind
}

TEST(Connection, MovedHandlesStayUsable)
{
    TestDb t;
    Connection a = t.create(QStringLiteral("move"));
    Connection b = std::move(a);
    // The moved-from connection reports itself as not attached.
    EXPECT_FALSE(a.isAttached());
    ASSERT_TRUE(b.isAttached());
    Transaction tr(b);
    // The moved transaction still works on the connection it came from.
    Transaction tr2 = std::move(tr);
    Statement st(tr2, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    st.open();
    EXPECT_TRUE(st.fetch());
    b.detach();
    EXPECT_FALSE(b.isAttached());
}
