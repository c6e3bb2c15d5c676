/*
 * Tests parseNamedParams, which turns each :NAME into ? and lists the names upper-cased in the
 * order they appear. Also tests splitSqlScript, which splits a script into statements on the
 * current terminator.
 */
#include <db/SqlParams.h>

#include <gtest/gtest.h>

using db::parseNamedParams;

TEST(SqlParams, FindsNamesOutsideLiteralsAndComments)
{
    struct Case {
        const char* sql;
        const char* sent;
        QStringList names;
    };
    // Colons inside string literals, double-quoted identifiers and comments are left alone. A
    // repeated name is listed once per placeholder. A ? already present adds an empty name. An
    // unterminated literal runs to the end of the text. A colon followed by a digit is not a
    // parameter.
    const Case cases[] = {
        {"select * from T where A = :a and B = :B_2", "select * from T where A = ? and B = ?", {"A", "B_2"}},
        {"update T set X = :X where X = :OLD_X", "update T set X = ? where X = ?", {"X", "OLD_X"}},
        {"select ':NOT' from T where A = :A", "select ':NOT' from T where A = ?", {"A"}},
        {"select 'it''s :NOT' , :A from T", "select 'it''s :NOT' , ? from T", {"A"}},
        {"select \"COL:X\" from T", "select \"COL:X\" from T", {}},
        {"select A -- :NOT\nfrom T where A=:A", "select A -- :NOT\nfrom T where A=?", {"A"}},
        {"select /* :NOT */ A from T where A = ?", "select /* :NOT */ A from T where A = ?", {""}},
        {"where A = :A or B = :A", "where A = ? or B = ?", {"A", "A"}},
        {"select 'unterminated :X", "select 'unterminated :X", {}},
        {"a = :1", "a = :1", {}},
    };
    for (const Case& c : cases) {
        const auto parsed = parseNamedParams(QString::fromUtf8(c.sql));
        EXPECT_EQ(parsed.sql, QString::fromUtf8(c.sent)) << c.sql;
        EXPECT_EQ(parsed.names, c.names) << c.sql;
    }
}

#include <db/SqlScript.h>

TEST(SqlScript, SplitsOnTheCurrentTerminatorOnly)
{
    const QString script = QStringLiteral(
        "-- header; with a semicolon\n"
        "SET SQL DIALECT 1;\n"
        "CREATE TABLE A (X VARCHAR(5) DEFAULT ';');\n"
        "/* block ; comment */\n"
        "CREATE GENERATOR GEN_A;\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER A_BI FOR A BEFORE INSERT AS\nBEGIN\n  NEW.X = 'a;b';\nEND^\n"
        "SET TERM ; ^\n"
        "INSERT INTO A VALUES ('it''s;');\n"
        "COMMIT;\n"
        "INSERT INTO A VALUES ('x')");
    // Comments, SET SQL DIALECT, both SET TERM lines and COMMIT are dropped. Terminators found
    // inside literals, comments or the trigger body do not split. Each statement comes back
    // without its terminator, and the last one needs none.
    const QStringList parts = db::splitSqlScript(script);
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts[0], QStringLiteral("CREATE TABLE A (X VARCHAR(5) DEFAULT ';')"));
    EXPECT_EQ(parts[1], QStringLiteral("CREATE GENERATOR GEN_A"));
    EXPECT_EQ(parts[2], QStringLiteral("CREATE TRIGGER A_BI FOR A BEFORE INSERT AS\nBEGIN\n  NEW.X = 'a;b';\nEND"));
    EXPECT_EQ(parts[3], QStringLiteral("INSERT INTO A VALUES ('it''s;')"));
    EXPECT_EQ(parts[4], QStringLiteral("INSERT INTO A VALUES ('x')"));
}
