/*
 * Tests DatasetModel, the Qt item model over a Dataset. Rows appear only as the dataset fetches
 * them. Numbers and dates are shown with dot thousands, comma decimals and the day first, while
 * EditRole returns the raw value. Optional column specs choose, title and format fields, and
 * setData writes into the dataset's buffer for the dataset's own post() to save. Each test builds
 * a fresh database through TestDb, works inside one Transaction and creates the model before
 * opening the dataset.
 */
#include "support/TestDb.h"

#include <db/DatasetModel.h>
#include <db/Statement.h>

#include <gtest/gtest.h>

using namespace db;
using testsupport::TestDb;

TEST(DatasetModel, FetchesOnDemandFormatsInPortugueseAndEdits)
{
    TestDb t;
    Connection c = t.create(QStringLiteral("model"));
    testsupport::execScript(c, QStringLiteral("CREATE TABLE BEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20),"
                                              " VALOR NUMERIC(15,2), COMPRA DATE, PESO DOUBLE PRECISION)"));
    Transaction tr(c);
    Statement ins(tr, QStringLiteral("INSERT INTO BEM VALUES (:ID, :NOME, :VALOR, :COMPRA, :PESO)"));
    // 250 rows with a fetch batch of 100: opening shows 1 row, one fetchMore adds 100 to make 101,
    // and last() pulls the remaining 149.
    for (int i = 1; i <= 250; ++i) {
        ins.setParam(QStringLiteral("ID"), i);
        ins.setParam(QStringLiteral("NOME"), QStringLiteral("Bem %1").arg(i));
        ins.setParam(QStringLiteral("VALOR"), 1234.5 * i);
        ins.setParam(QStringLiteral("COMPRA"), i == 2 ? QVariant() : QVariant(QDate(2023, 12, 25)));
        ins.setParam(QStringLiteral("PESO"), 0.5);
        ins.execute();
    }

    Dataset ds(tr);
    ds.setSelectSql(QStringLiteral("select * from BEM order by ID"));
    ds.setModifySql(QStringLiteral("update BEM set NOME = :NOME where ID = :OLD_ID"));
    DatasetModel model(&ds);
    model.setFetchBatch(100);
    ds.open();
    // The dataset opens on a single fetched row, so the model reports 1 row before any fetchMore,
    // whatever the batch size.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 101);
    // Moving the dataset to its end fetches every row, and the model follows without its own
    // fetchMore call.
    ds.last();
    EXPECT_EQ(model.rowCount(), 250);
    EXPECT_FALSE(model.canFetchMore({}));

    // Row 0 is ID 1, with VALOR 1234.5 × 1 stored at scale 2, so the default display keeps both
    // decimals and adds a thousands dot.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("1.234,50"));
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("25/12/2023"));
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), QString());
    // PESO is a double with no declared scale and still shows two decimals by default.
    EXPECT_EQ(model.data(model.index(0, 4)).toString(), QStringLiteral("0,50"));
    // EditRole skips formatting and gives the stored number.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole).toDouble(), 1234.5);

    // After the specs, column 0 is NOME and column 1 is VALOR. Row 9 is ID 10, so 1234.5 × 10 =
    // 12345 is shown with no decimals and no thousands dot.
    model.setColumns({{.field = QStringLiteral("NOME"), .title = QStringLiteral("Descrição")},
                      {.field = QStringLiteral("VALOR"), .title = QStringLiteral("Valor"), .decimals = 0, .thousands = false}});
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    EXPECT_EQ(model.data(model.index(9, 1)).toString(), QStringLiteral("12345"));

    // Row 3 is ID 4. setData changes only the buffer; post() then runs the modify SQL with OLD_ID
    // 4, and the check reads the row back in the same transaction.
    EXPECT_TRUE(model.flags(model.index(3, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(model.index(3, 0), QStringLiteral("Mesa")));
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), QStringLiteral("Mesa"));
    ds.post();
    Statement check(tr, QStringLiteral("SELECT NOME FROM BEM WHERE ID = 4"));
    check.open();
    ASSERT_TRUE(check.fetch());
    EXPECT_EQ(check.asString(0), QStringLiteral("Mesa"));

    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
}

// The select's last line is replaced by the new ORDER BY and the rows are read again. The row that
// was current (ID 3, 'b') stays current even though 'c' (ID 1) is now the first row.
TEST(DatasetModel, TitleClickReadsTheRowsAgainInThatOrderKeepingTheCurrentRow)
{
    TestDb t;
    Connection c = t.create(QStringLiteral("sort"));
    testsupport::execScript(c, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10));"
                                              "INSERT INTO T VALUES (1, 'c'); INSERT INTO T VALUES (2, 'a'); INSERT INTO T VALUES (3, 'b')"));
    Transaction tr(c);
    Dataset ds(tr);
    ds.setSelectSql(QStringLiteral("select * from T\norder by ID"));
    DatasetModel model(&ds);
    ds.open();
    ds.last(); // ID 3
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(ds.selectSql(), QStringLiteral("select * from T\nORDER BY NOME DESC"));
    ds.fetchAll();
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("c"));
    EXPECT_EQ(ds.field(QStringLiteral("ID")).asInt(), 3);
}

// Checks that every column type picks its decimals the same way, both from the fetched row and
// through display() on an edit buffer value.
TEST(DatasetModel, WholeCodesKeptAsFloatsShowAsIntegersAndAmountsKeepTheirDecimals)
{
    // The asset database is dialect 1: its codes are DOUBLE PRECISION, and a NUMERIC with
    // more than nine digits is kept as a double that still carries its scale.
    TestDb t;
    // The second argument creates the database in dialect 1, where NUMERIC(15,x) columns come back
    // as doubles that still carry their scale.
    Connection c = t.create(QStringLiteral("codes"), 1);
    testsupport::execScript(c, QStringLiteral("CREATE TABLE BEM (PRODUTO DOUBLE PRECISION NOT NULL, GRUPO INTEGER,"
                                              " NUMERO NUMERIC(15,0), VALOR NUMERIC(15,2), TAXA NUMERIC(15,4),"
                                              " PESO DOUBLE PRECISION, CUSTO DOUBLE PRECISION)"));
    Transaction tr(c);
    Statement ins(tr, QStringLiteral("INSERT INTO BEM VALUES (5, 7, 1234567, 1500, 0.125, 0.5, 1500)"));
    ins.execute();

    Dataset ds(tr);
    ds.setSelectSql(QStringLiteral("select * from BEM"));
    DatasetModel model(&ds);
    model.setColumns({{.field = QStringLiteral("PRODUTO")}, {.field = QStringLiteral("GRUPO")}, {.field = QStringLiteral("NUMERO")},
                      {.field = QStringLiteral("VALOR")}, {.field = QStringLiteral("TAXA")}, {.field = QStringLiteral("PESO")},
                      {.field = QStringLiteral("CUSTO"), .decimals = 2}});
    ds.open();
    // Each case pairs a model column with the text expected for the single inserted row. PRODUTO
    // holds a whole double and shows as "5", while CUSTO shows two decimals only because its spec
    // sets them.
    const struct {
        int column;
        const char* shown;
    } cases[] = {{0, "5"}, {1, "7"}, {2, "1.234.567"}, {3, "1.500,00"}, {4, "0,1250"}, {5, "0,50"}, {6, "1.500,00"}};
    for (const auto& k : cases) {
        EXPECT_EQ(model.data(model.index(0, k.column)).toString(), QString::fromUtf8(k.shown)) << k.column;
        // The row being edited is formatted from its buffer, the same way.
        EXPECT_EQ(model.display(ds.column(model.dataset()->fieldIndex(model.columnSpec(k.column).field)),
                                model.data(model.index(0, k.column), Qt::EditRole), model.columnSpec(k.column).decimals),
                  QString::fromUtf8(k.shown))
            << k.column;
    }
}
