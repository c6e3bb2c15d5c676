/*
 * Tests Dataset, a cursor over a select that fetches rows only as navigation reaches them. Its
 * record buffer is edited through field() and written back with the given insert, modify, delete
 * and refresh SQL, with hooks around those steps. It also covers editing the select text by line,
 * locate and bookmarks, and the UsageError raised on misuse. The fixture's SETOR trigger fills a
 * missing key from a generator and upper-cases DESCRICAO, so values the server changed differ
 * visibly from what was typed. countOnSecondAttachment reads through another connection, so it
 * sees only committed rows.
 */
#include "support/TestDb.h"

#include <db/Dataset.h>
#include <db/DbError.h>
#include <db/Statement.h>

#include <gtest/gtest.h>

using namespace db;
using testsupport::TestDb;

namespace {

// SET TERM switches the terminator to ^ so the semicolons inside the trigger body do not split the
// script; the last line switches it back.
const char* kSchema =
    "CREATE TABLE SETOR (SETOR INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(40), VALOR NUMERIC(15,2),"
    " DATA DATE, OBS BLOB SUB_TYPE 1);"
    "CREATE GENERATOR GEN_SETOR;"
    "SET TERM ^ ;"
    "CREATE TRIGGER SETOR_BI FOR SETOR BEFORE INSERT AS BEGIN"
    " IF (NEW.SETOR IS NULL) THEN NEW.SETOR = GEN_ID(GEN_SETOR, 1);"
    " NEW.DESCRICAO = UPPER(NEW.DESCRICAO); END^"
    "SET TERM ; ^";

class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The schema is created before the Transaction, so the transaction is made after it and
        // kept in a unique_ptr for the tests to share.
        conn = t.create(QStringLiteral("ds"));
        testsupport::execScript(conn, QString::fromUtf8(kSchema));
        tr = std::make_unique<Transaction>(conn);
    }

    // SETOR is left out, so the trigger numbers rows 1..n and stores DESCRICAO as "SETOR i". VALOR
    // is i × 1.5, so row 550 holds 825.0. commitRetaining makes the rows visible to a second
    // attachment and keeps the transaction open.
    void addRows(int n)
    {
        Statement ins(*tr, QStringLiteral("INSERT INTO SETOR (DESCRICAO, VALOR, DATA) VALUES (:D, :V, :DT)"));
        for (int i = 1; i <= n; ++i) {
            ins.setParam(QStringLiteral("D"), QStringLiteral("Setor %1").arg(i));
            ins.setParam(QStringLiteral("V"), i * 1.5);
            ins.setParam(QStringLiteral("DT"), QDate(2020, 1, 1).addDays(i));
            ins.execute();
        }
        tr->commitRetaining();
    }

    std::unique_ptr<Dataset> setores()
    {
        auto ds = std::make_unique<Dataset>(*tr);
        ds->setSelectSql(QStringLiteral("select * from SETOR\n\nORDER BY SETOR"));
        ds->setInsertSql(QStringLiteral("insert into SETOR (SETOR, DESCRICAO, VALOR, DATA, OBS)\n"
                                        "values (:SETOR, :DESCRICAO, :VALOR, :DATA, :OBS) returning SETOR"));
        ds->setModifySql(QStringLiteral("update SETOR set SETOR = :SETOR, DESCRICAO = :DESCRICAO, VALOR = :VALOR,"
                                        " DATA = :DATA, OBS = :OBS where SETOR = :OLD_SETOR"));
        ds->setDeleteSql(QStringLiteral("delete from SETOR where SETOR = :OLD_SETOR"));
        ds->setRefreshSql(QStringLiteral("select * from SETOR where SETOR = :SETOR"));
        ds->setCommitAfterChange(true);
        return ds;
    }

    int countOnSecondAttachment(const QString& where)
    {
        // A second attachment with its own transaction counts only what the dataset has committed.
        Connection other = t.attach(QStringLiteral("ds"));
        Transaction tr2(other);
        Statement st(tr2, QStringLiteral("SELECT COUNT(*) FROM SETOR ") + where);
        st.open();
        st.fetch();
        return static_cast<int>(st.asInt64(0));
    }

    TestDb t;
    Connection conn;
    std::unique_ptr<Transaction> tr;
};

} // namespace

TEST_F(DatasetTest, OpensOnOneRowAndFetchesOnDemand)
{
    addRows(1000);
    auto ds = setores();
    ds->open();
    EXPECT_EQ(ds->recordCount(), 1);
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->field(QStringLiteral("SETOR")).asInt(), 1);
    ds->next();
    EXPECT_EQ(ds->recordCount(), 2);
    // setRecNo is zero-based: moving to 499 fetches up to the 500th row and no further.
    ds->setRecNo(499);
    EXPECT_EQ(ds->recordCount(), 500);
    EXPECT_EQ(ds->field(QStringLiteral("setor")).asInt(), 500);
    ds->last();
    EXPECT_TRUE(ds->eof());
    EXPECT_TRUE(ds->isFullyFetched());
    EXPECT_EQ(ds->recordCount(), 1000);
    EXPECT_EQ(ds->field(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("SETOR 1000"));
    // next() at the last row does not move: eof stays set and recNo stays 999. Likewise prior() at
    // the first row sets bof and stays at 0.
    ds->next();
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(ds->recNo(), 999);
    ds->first();
    ds->prior();
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->recNo(), 0);
}

TEST_F(DatasetTest, LineReplacementAndParameters)
{
    addRows(20);
    auto ds = setores();
    // Parameter names match regardless of case: "minimo" binds :MINIMO. SETOR > 15 out of 20 rows
    // leaves 16..20, which is 5 rows.
    ds->setLine(1, QStringLiteral("WHERE SETOR > :MINIMO"));
    ds->setParam(QStringLiteral("minimo"), 15);
    ds->open();
    ds->last();
    EXPECT_EQ(ds->recordCount(), 5);
    ds->close();
    ds->setLine(1, QStringLiteral("WHERE SETOR = ( SELECT MAX( SETOR ) FROM SETOR )"));
    ds->open();
    EXPECT_EQ(ds->field(QStringLiteral("SETOR")).asInt(), 20);
    EXPECT_EQ(ds->selectSql(), QStringLiteral("select * from SETOR\nWHERE SETOR = ( SELECT MAX( SETOR ) FROM SETOR )\nORDER BY SETOR"));
}

TEST_F(DatasetTest, InsertEditDeleteWithHooksAndCommitRetaining)
{
    addRows(3);
    auto ds = setores();
    QStringList calls;
    // The hook sets VALOR on the new record, yet isModified() is still false afterwards, so a
    // value set in onNewRecord does not count as a user change.
    ds->hooks().onNewRecord = [&](Dataset& d) {
        calls << QStringLiteral("new");
        d.field(QStringLiteral("VALOR")).setValue(10);
    };
    ds->hooks().beforePost = [&](Dataset&) { calls << QStringLiteral("beforePost"); };
    ds->hooks().afterPost = [&](Dataset&) { calls << QStringLiteral("afterPost"); };
    ds->hooks().afterDelete = [&](Dataset&) { calls << QStringLiteral("afterDelete"); };
    ds->open();

    ds->append();
    EXPECT_EQ(ds->state(), DatasetState::Insert);
    EXPECT_FALSE(ds->isModified());
    ds->field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Almoxarifado d'Oeste"));
    // A date given as text is read day first.
    ds->field(QStringLiteral("DATA")).setValue(QStringLiteral("15/03/2021"));
    ds->field(QStringLiteral("OBS")).setValue(QStringLiteral("Observação longa"));
    ds->post();
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    // The key comes back from the server; the trigger's upper case from the refresh.
    EXPECT_EQ(ds->field(QStringLiteral("SETOR")).asInt(), 4);
    EXPECT_EQ(ds->field(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("ALMOXARIFADO D'OESTE"));
    EXPECT_EQ(ds->field(QStringLiteral("DATA")).asDate(), QDate(2021, 3, 15));
    // VALOR is NUMERIC(15,2), so the hook's 10 is held as 1000 units.
    EXPECT_EQ(ds->field(QStringLiteral("VALOR")).asNumeric().units, 1000);
    EXPECT_EQ(ds->field(QStringLiteral("OBS")).asString(), QStringLiteral("Observação longa"));
    EXPECT_EQ(countOnSecondAttachment(QStringLiteral("WHERE SETOR = 4")), 1);

    // Changing the key itself: the update finds the row by its old key.
    ds->edit();
    // oldValue keeps the key as fetched, which the modify SQL binds as :OLD_SETOR.
    ds->field(QStringLiteral("SETOR")).setValue(40);
    EXPECT_EQ(ds->field(QStringLiteral("SETOR")).oldValue().toInt(), 4);
    ds->post();
    EXPECT_EQ(countOnSecondAttachment(QStringLiteral("WHERE SETOR = 40")), 1);

    ds->deleteRecord();
    EXPECT_EQ(countOnSecondAttachment(QString()), 3);
    // Each post calls beforePost and then afterPost. The deletion calls only afterDelete among the
    // hooks set here.
    EXPECT_EQ(calls, (QStringList{"new", "beforePost", "afterPost", "beforePost", "afterPost", "afterDelete"}));
}

TEST_F(DatasetTest, FailedPostKeepsTheEditAndAbortedPostWritesNothing)
{
    addRows(2);
    auto ds = setores();
    ds->open();
    ds->append();
    // Key 1 already exists, so the insert fails on the server.
    ds->field(QStringLiteral("SETOR")).setValue(1);
    ds->field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("duplicado"));
    try {
        ds->post();
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        // This is the server's error code for the duplicate key; the failed post keeps the Insert
        // state and the typed values.
        EXPECT_EQ(e.code(), 335544665);
    }
    EXPECT_EQ(ds->state(), DatasetState::Insert);
    EXPECT_EQ(ds->field(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("duplicado"));
    ds->cancel();
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    EXPECT_EQ(ds->recNo(), 0);

    // A beforePost hook that throws aborts the post: the record stays in Edit, and cancel() brings
    // back the fetched value.
    ds->hooks().beforePost = [](Dataset&) { throw UsageError(QStringLiteral("recusado")); };
    ds->edit();
    ds->field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("mudado"));
    EXPECT_THROW(ds->post(), UsageError);
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    ds->cancel();
    EXPECT_EQ(ds->field(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("SETOR 1"));
}

TEST_F(DatasetTest, MovingPostsAPendingEdit)
{
    addRows(3);
    auto ds = setores();
    ds->open();
    ds->edit();
    // Decimal text with a comma is accepted for a NUMERIC field.
    ds->field(QStringLiteral("VALOR")).setValue(QStringLiteral("99,99"));
    // Moving off a record in Edit posts it first, and commit-after-change makes the update visible
    // to the second attachment.
    ds->next();
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    EXPECT_EQ(countOnSecondAttachment(QStringLiteral("WHERE VALOR = 99.99")), 1);
    // An unmodified insert is dropped, not posted.
    ds->append();
    ds->first();
    EXPECT_EQ(countOnSecondAttachment(QString()), 3);
}

TEST_F(DatasetTest, LocateBookmarksAndReopen)
{
    addRows(600);
    auto ds = setores();
    ds->open();
    // caseInsensitive lets "setor 45" match the stored, upper-cased "SETOR 45".
    EXPECT_TRUE(ds->locate({QStringLiteral("DESCRICAO")}, {QStringLiteral("setor 45")}, {.caseInsensitive = true}));
    EXPECT_EQ(ds->field(QStringLiteral("SETOR")).asInt(), 45);
    const auto mark = ds->bookmark();
    // Several fields must all match. Text "550" matches the integer key and 825.0 matches VALOR
    // 550 × 1.5, giving zero-based record 549.
    EXPECT_TRUE(ds->locate({QStringLiteral("SETOR"), QStringLiteral("VALOR")}, {QStringLiteral("550"), 825.0}));
    EXPECT_EQ(ds->recNo(), 549);
    EXPECT_FALSE(ds->locate({QStringLiteral("DESCRICAO")}, {QStringLiteral("SETOR 9999")}));
    EXPECT_TRUE(ds->gotoBookmark(mark));
    EXPECT_EQ(ds->field(QStringLiteral("SETOR")).asInt(), 45);
    // partialKey matches by prefix. "SETOR 59" also prefixes SETOR 590..599, but in key order 59
    // is reached first.
    EXPECT_TRUE(ds->locate({QStringLiteral("DESCRICAO")}, {QStringLiteral("SETOR 59")}, {.partialKey = true}));
    EXPECT_EQ(ds->field(QStringLiteral("SETOR")).asInt(), 59);

    Statement::exec(*tr, QStringLiteral("UPDATE SETOR SET DESCRICAO = 'novo' WHERE SETOR = 59"));
    // reopen() runs the select again and returns to the row with the same key, showing the update
    // made outside the dataset.
    ds->reopen();
    EXPECT_EQ(ds->field(QStringLiteral("SETOR")).asInt(), 59);
    EXPECT_EQ(ds->field(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("novo"));
}

TEST_F(DatasetTest, MisuseIsAClearError)
{
    auto ds = setores();
    // Navigation before open() is a UsageError.
    EXPECT_THROW(ds->first(), UsageError);
    ds->setLine(1, QStringLiteral("WHERE SETOR < 0"));
    ds->open();
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_TRUE(ds->eof());
    // On an empty result, fields read as null, and asString() of a null is an empty string.
    EXPECT_TRUE(ds->field(QStringLiteral("DESCRICAO")).isNull());
    EXPECT_EQ(ds->field(QStringLiteral("DESCRICAO")).asString(), QString());
    ds->next();
    EXPECT_TRUE(ds->eof());
    EXPECT_THROW(ds->deleteRecord(), UsageError);
    // Setting a field while browsing, with no append or edit, is refused.
    EXPECT_THROW(ds->field(QStringLiteral("VALOR")).setValue(1), UsageError);
    try {
        ds->field(QStringLiteral("NAO_EXISTE"));
        FAIL();
    } catch (const UsageError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NAO_EXISTE")));
    }
    ds->append();
    // Text that is not a number is refused when VALOR is set, not later at post.
    EXPECT_THROW(ds->field(QStringLiteral("VALOR")).setValue(QStringLiteral("dez")), UsageError);
    ds->cancel();

    // This dataset has no insert SQL, so its post fails with UsageError.
    Dataset readOnly(*tr);
    readOnly.setSelectSql(QStringLiteral("select * from SETOR"));
    readOnly.open();
    readOnly.append();
    readOnly.field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("x"));
    EXPECT_THROW(readOnly.post(), UsageError);
}

TEST_F(DatasetTest, RequiredFieldsAndTitleOrder)
{
    addRows(3);
    auto ds = setores();
    ds->setRequired(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    ds->open();
    ds->append();
    // A value of blanks only counts as empty for a required field. The error message uses the
    // title given to setRequired, not the field name.
    ds->field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("   "));
    try {
        ds->post();
        FAIL() << "empty required field accepted";
    } catch (const UsageError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo 'Descrição' deve possuir um valor"));
    }
    EXPECT_EQ(ds->state(), DatasetState::Insert);
    ds->cancel();

    ds->setSelectSql(QStringLiteral("select * from SETOR\nWHERE SETOR > 0\nORDER BY SETOR\nASC"));
    ds->close();
    // setOrderBy replaces the ORDER BY and every line after it, here both "ORDER BY SETOR" and
    // "ASC", keeping the WHERE line.
    ds->setOrderBy(QStringLiteral("ORDER BY SETOR DESC"));
    EXPECT_EQ(ds->selectSql(), QStringLiteral("select * from SETOR\nWHERE SETOR > 0\nORDER BY SETOR DESC"));
    ds->open();
    EXPECT_EQ(ds->field(QStringLiteral("SETOR")).asInt(), 3);
}
