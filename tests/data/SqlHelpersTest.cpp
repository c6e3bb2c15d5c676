/*
 * Checks SqlHelpers against the suite's databases. It covers the exact texts of the navigation
 * conditions, ProximoCodigo reading a generator without advancing it, and ExecutaSQL binding and
 * committing. It also covers NavegaRegistro stepping over keys with gaps within a window of 3000
 * keys. The sectors helper inserts SETOR rows in the program's own asset transaction and commits
 * them retaining, so later helper calls see them.
 */
#include "support/SuiteFixture.h"

#include <data/SqlHelpers.h>
#include <db/Dataset.h>
#include <db/DbError.h>
#include <db/Statement.h>

#include <gtest/gtest.h>

using namespace data;

namespace {

class SqlHelpersTest : public testsupport::SuiteFixture {
protected:
    SqlHelpersTest() { helpers = std::make_unique<SqlHelpers>(*sgbd, prompter); }

    // One prepared statement is run once per key, and commit-retaining keeps the transaction open
    // for the statements that follow.
    void sectors(std::initializer_list<int> keys)
    {
        db::Transaction& tr = sgbd->transaction(Db::Bensat);
        db::Statement ins(tr, QStringLiteral("INSERT INTO SETOR (SETOR, DESCRICAO) VALUES (:S, :D)"));
        for (int k : keys) {
            ins.setParam(QStringLiteral("S"), k);
            ins.setParam(QStringLiteral("D"), QStringLiteral("Setor %1").arg(k));
            ins.execute();
        }
        tr.commitRetaining();
    }

    std::unique_ptr<SqlHelpers> helpers;
};

} // namespace

TEST(NavigationConditions, TextsAreExact)
{
    EXPECT_EQ(CondicaoPrimeiro(QStringLiteral("SETOR"), QStringLiteral("SETOR")), QStringLiteral("WHERE SETOR = ( SELECT MIN( SETOR ) FROM SETOR)"));
    // The one-step previous condition just subtracts 1: 12345 gives 12344.
    EXPECT_EQ(CondicaoAnteriorUm(QStringLiteral("SETOR"), QStringLiteral("SETOR"), 12345), QStringLiteral("WHERE SETOR = 12344"));
    // The windowed previous condition searches strictly between key minus window and key, here
    // 1234567 - 3000 and 1234567.
    EXPECT_EQ(CondicaoAnterior(QStringLiteral("PRODUTO"), QStringLiteral("BENSATONIO"), 1234567, 3000),
              QStringLiteral("Where PRODUTO=(SELECT MAX(PRODUTO) FROM BENSATONIO WHERE (PRODUTO >(1234567 - 3000)) AND (PRODUTO<1234567))"));
    EXPECT_EQ(CondicaoProximo(QStringLiteral("F"), QStringLiteral("T"), 7), QStringLiteral("Where F = ( SELECT MIN( F ) FROM T WHERE F > 7)"));
    // GEN_ID with step 0 reads the generator without advancing it.
    EXPECT_EQ(CondicaoUltimo(QStringLiteral("F"), QStringLiteral("T"), QStringLiteral("GEN_T")),
              QStringLiteral("WHERE F = ( SELECT GEN_ID( GEN_T, 0 ) FROM RDB$DATABASE )"));
}

TEST_F(SqlHelpersTest, ProximoCodigoPeeksAndReadsTheMainDatabaseByDefault)
{
    EXPECT_EQ(helpers->ProximoCodigo(QStringLiteral("GEN_SETOR"), Db::Bensat), 1);
    EXPECT_EQ(helpers->ProximoCodigo(QStringLiteral("GEN_SETOR"), Db::Bensat), 1); // not advanced
    sectors({1, 2});
    // After rows 1 and 2 are inserted, the next code reported is 3.
    EXPECT_EQ(helpers->ProximoCodigo(QStringLiteral("GEN_SETOR"), Db::Bensat), 3);
    // Right after a call on the asset database, no database still means the main one.
    EXPECT_EQ(helpers->ProximoCodigo(QStringLiteral("GEN_LOGUSUARIO")), 1);
    // The main database has no GEN_SETOR, so the call throws DbError.
    EXPECT_THROW(helpers->ProximoCodigo(QStringLiteral("GEN_SETOR")), db::DbError);
    // The server clock must be within two minutes of the local one.
    EXPECT_LT(std::llabs(helpers->HoraServidor().secsTo(QDateTime::currentDateTime())), 120);
}

TEST_F(SqlHelpersTest, ExecutaSqlBindsValuesAndCommits)
{
    // Named parameters are bound, so the apostrophe in the value needs no quoting.
    helpers->ExecutaSQL(QStringLiteral("INSERT INTO DEPTO (DEPTO, NOME) VALUES (:D, :N)"),
                        {{QStringLiteral("D"), 77}, {QStringLiteral("N"), QStringLiteral("Sala d'Água")}});
    // A separate attachment sees the row, which shows that ExecutaSQL committed.
    db::Connection other = t.attach(suite, QStringLiteral("fatura"));
    db::Transaction tr(other);
    db::Statement st(tr, QStringLiteral("SELECT NOME FROM DEPTO WHERE DEPTO = 77"));
    st.open();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.asString(0), QStringLiteral("Sala d'Água"));
    // Server errors reach the caller as DbError.
    EXPECT_THROW(helpers->ExecutaSQL(QStringLiteral("DELETE FROM NAO_EXISTE")), db::DbError);
}

TEST_F(SqlHelpersTest, NavegaRegistroOverKeysWithGaps)
{
    sectors({1, 2, 5, 6, 5000, 5001, 5002});
    db::Dataset ds(sgbd->transaction(Db::Bensat));
    ds.setSelectSql(QStringLiteral("select * from SETOR\nWHERE SETOR = 0"));
    auto nav = [&](Direcao d) {
        helpers->NavegaRegistro(QStringLiteral("SETOR"), QStringLiteral("GEN_SETOR"), ds, QStringLiteral("SETOR"), 1, d);
        // An empty result maps to -1.
        return ds.isEmpty() ? -1 : ds.field(QStringLiteral("SETOR")).asInt();
    };
    struct Step {
        Direcao direction;
        int key;
        const char* warning;
    };
    const Step steps[] = {
        {Direcao::Primeiro, 1, nullptr},
        {Direcao::Anterior, 1, "Atenção você já está no primeiro registro da tabela"},
        {Direcao::Proximo, 2, nullptr},
        {Direcao::Proximo, 5, nullptr},  // over a gap
        {Direcao::Anterior, 2, nullptr}, // back over it, inside the window
        {Direcao::Ultimo, 5002, nullptr},
        {Direcao::Proximo, 5002, nullptr}, // the last row again, silently
        {Direcao::Anterior, 5001, nullptr},
        {Direcao::Anterior, 5000, nullptr},
        // 6 is 4994 keys away: beyond the window the search stops at the beginning warning.
        {Direcao::Anterior, 5000, "Atenção você já está no primeiro registro da tabela"},
    };
    // Each step must land on its key and show either the beginning warning or nothing.
    for (const Step& s : steps) {
        prompter.clear();
        EXPECT_EQ(nav(s.direction), s.key) << static_cast<int>(s.direction);
        EXPECT_EQ(prompter.texts(), s.warning ? QStringList{QString::fromUtf8(s.warning)} : QStringList{});
    }

    // The newest key deleted: the newest remaining one within the window of the generator.
    db::Statement::exec(sgbd->transaction(Db::Bensat), QStringLiteral("DELETE FROM SETOR WHERE SETOR = 5002"));
    EXPECT_EQ(nav(Direcao::Ultimo), 5001);
    // None within 3000 keys of the generator: an empty window.
    db::Statement::exec(sgbd->transaction(Db::Bensat), QStringLiteral("DELETE FROM SETOR WHERE SETOR >= 5000"));
    // Row 6 still exists, yet it is not found.
    EXPECT_EQ(nav(Direcao::Ultimo), -1);
    // After the empty result, the condition line reads WHERE SETOR = 0 again.
    EXPECT_EQ(ds.line(1), QStringLiteral("WHERE SETOR = 0"));
}
