/*
 * Inspects the suite's databases through Firebird's system and monitoring tables rather than
 * through the application. One test walks a fixed list of tables and checks that each exists, has
 * a primary or unique key and, where a generator is named, has a trigger tied to it. Another
 * inserts into SETOR to see the key trigger at work and reads the AGORA view. The last checks each
 * suite database's SQL dialect and character set. The fixture gives each test its own TestDb and a
 * suite target built from it.
 */
#include "support/TestDb.h"

#include <db/DbError.h>
#include <db/Statement.h>

#include <QDateTime>
#include <gtest/gtest.h>

using namespace db;
using testsupport::TestDb;

namespace {

// Binds each named parameter, runs the query and returns the first column of the first row. It
// returns -1 when there is no row or the value is NULL, so a missing result never passes for a
// count of 0.
qint64 scalar(Transaction& tr, const QString& sql, const QVariantMap& params = {})
{
    Statement st(tr, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
    st.open();
    return st.fetch() && !st.isNull(0) ? st.asInt64(0) : -1;
}

} // namespace

// t is declared before suite, so it is constructed first and suite's initializer can call
// t.suite(). Swapping the two fields would call it on an unconstructed object.
class SchemaTest : public ::testing::Test {
protected:
    TestDb t;
    admin::Target suite = t.suite();
};

TEST_F(SchemaTest, EveryTableHasItsKeyAndItsGeneratorTrigger)
{
    struct Expected {
        const char* db;
        const char* table;
        const char* generator; // assigned by a before-insert trigger; "" when the key is not generated
    };
    // An empty generator marks a table whose key no trigger assigns, such as PROGRAMASP, FERIADO,
    // suporte's CADASTRO and UFIR.
    const Expected tables[] = {
        {"fatura", "USUARIOS", "GEN_USUARIO"},        {"fatura", "USUARIOS_DIGITAL", "GEN_USUARIOS_DIGITAL"},
        {"fatura", "DEPTO", "GEN_DEPTO"},             {"fatura", "LOGUSUARIO", "GEN_LOGUSUARIO"},
        {"fatura", "PROGRAMASP", ""},                 {"fatura", "ACESSOSP", "GEN_ACESSOP"},
        {"fatura", "PERFILAP", "GEN_PERFILAP"},       {"fatura", "FUNCAO", "GEN_FUNCAO"},
        {"fatura", "USUARIOCONFIG", "GEN_USUARIOCONFIG"}, {"fatura", "RELATORIOS", "GEN_RELATORIO"},
        {"fatura", "RELATORIOS1", "GEN_RELATORIO1"},  {"fatura", "EMPRESAS", "GEN_EMPRESAS"},
        {"fatura", "EMPRESACONFIG", "GEN_EMPRESACONFIG"}, {"fatura", "CARTA", "GEN_CARTA"},
        {"fatura", "SERVIDOREMAIL", "GEN_SERVIDOREMAIL"}, {"fatura", "FERIADO", ""},
        {"suporte", "CADASTRO", ""},
        {"bensat", "SETOR", "GEN_SETOR"},             {"bensat", "GRUPOP", "GEN_GRUPOP"},
        {"bensat", "GRUPO1", "GEN_GRUPO1"},           {"bensat", "FILIAL", "GEN_FILIAL"},
        {"bensat", "UFIR", ""},                       {"bensat", "BENSATRECIPIENTE", "GEN_BENSATRECIPIENTE"},
        {"bensat", "GRUPOGENERICO", "GEN_GRUPOGENERICO"}, {"bensat", "COMPUTADOR", "GEN_COMPUTADOR"},
        {"bensat", "IMPRESSORA", "GEN_IMPRESSORA"},   {"bensat", "BENSATONIO", "GEN_BENSATONIO"},
        {"bensat", "TRANSFERENCIA", "GEN_TRANSFERE"}, {"bensat", "PARCELA_BENSAT", "GEN_PARCELA_BENSAT"},
        {"bensat", "MANUTENCAO", "GEN_MANUTENCAO"},   {"bensat", "BENSATTAREFA", "GEN_BENSATTAREFA"},
        {"bensat", "AGENDA", "GEN_AGENDA"},           {"bensat", "AGENDATECNICO", "GEN_AGENDATECNICO"},
        {"bensat", "AGENDAHISTORIA", "GEN_AGENDAHISTORIA"}, {"bensat", "AGENDABENSAT", "GEN_AGENDABENSAT"},
        {"bensat", "CLASSEF", "GEN_CLASSEF"},         {"bensat", "RI", "GEN_RI"},
        {"bensat", "RIITEM", "GEN_RIITEM"},           {"bensat", "TECNICO", "GEN_TECNICO"},
        {"almoxa", "CADASTRO", "GEN_FORNECEDOR"},     {"financeiro", "CADASTRO", "GEN_FORNECEDOR"},
        {"financeiro", "CPR1", "GEN_CPR1"},           {"financeiro", "CPR2", "GEN_CPR2"},
        {"financeiro", "CPR3", "GEN_CPR3"},           {"financeiro", "CONTATOS", "GEN_CONTATOS"},
        {"financeiro", "CONTATO_PESSOAL", "GEN_CONTATO_PESSOAL"}, {"financeiro", "MOVCUSTOSCLIFOR", "GEN_MOVCUSTOCLIFOR"},
        {"contabil", "PLANOCONTAS", "GEN_PLANOCONTAS"},
        {"imagens", "IMAGENS", "GEN_IMAGENS"},
        {"cep", "CEP", "GEN_CEP_ID"},
    };
    for (const Expected& e : tables) {
        SCOPED_TRACE(std::string(e.db) + "." + e.table);
        Connection c = t.attach(suite, QString::fromUtf8(e.db));
        Transaction tr(c);
        const QVariantMap table{{QStringLiteral("T"), QString::fromUtf8(e.table)}};
        // Exactly one RDB$RELATIONS row means the table exists under that exact uppercase name.
        EXPECT_EQ(scalar(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"), table), 1);
        // Any positive number of primary-key or unique constraints passes, while 0 or -1 fails.
        EXPECT_EQ(scalar(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = :T"
                                            " AND RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE')"), table) > 0, true);
        // Empty generator names skip the trigger check.
        if (*e.generator) {
            const QVariantMap both{{QStringLiteral("T"), QString::fromUtf8(e.table)}, {QStringLiteral("G"), QString::fromUtf8(e.generator)}};
            // Counts the table's triggers of the type code shown whose recorded dependencies name
            // the generator. Exactly one must match, so two such triggers fail as surely as none.
            EXPECT_EQ(scalar(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS T JOIN RDB$DEPENDENCIES D"
                                                " ON D.RDB$DEPENDENT_NAME = T.RDB$TRIGGER_NAME AND D.RDB$DEPENDED_ON_TYPE = 14"
                                                " WHERE T.RDB$RELATION_NAME = :T AND T.RDB$TRIGGER_TYPE = 1 AND D.RDB$DEPENDED_ON_NAME = :G"),
                             both), 1);
        }
    }
}

TEST_F(SchemaTest, TriggersAssignKeysAndTheClockViewAnswers)
{
    Connection bensat = t.attach(suite, QStringLiteral("bensat"));
    Transaction tr(bensat);
    // SETOR is not set for the first insert. The returned key equals GEN_SETOR's current value, so
    // the trigger drew it from that generator.
    Statement ins(tr, QStringLiteral("INSERT INTO SETOR (SETOR, DESCRICAO) VALUES (:SETOR, :D) RETURNING SETOR"));
    ins.setParam(QStringLiteral("D"), QStringLiteral("Lavanderia"));
    ins.execute();
    const qint64 first = ins.asInt64(0);
    EXPECT_EQ(first, bensat.generatorValue(tr, QStringLiteral("GEN_SETOR")));
    // The key the form forecasts is kept, and the next row still gets a fresh one.
    ins.setParam(QStringLiteral("SETOR"), first + 1);
    ins.execute();
    EXPECT_EQ(ins.asInt64(0), first + 1);
    // An empty QVariant binds NULL again, so the trigger assigns the key.
    ins.setParam(QStringLiteral("SETOR"), QVariant());
    ins.execute();
    EXPECT_EQ(ins.asInt64(0), first + 2);

    Connection fatura = t.attach(suite, QStringLiteral("fatura"));
    Transaction ftr(fatura);
    Statement now(ftr, QStringLiteral("SELECT * FROM AGORA"));
    now.open();
    ASSERT_TRUE(now.fetch());
    // AGORA's first column must lie within two minutes of the local clock, in either direction.
    EXPECT_LT(std::llabs(now.value(0).toDateTime().secsTo(QDateTime::currentDateTime())), 120);
}

TEST_F(SchemaTest, AssetDatabaseKeepsDialect1AndTextIsWin1252)
{
    // Covers every database the suite creates, not only those in the table list above.
    for (const admin::DatabaseInfo& info : admin::suiteDatabases()) {
        SCOPED_TRACE(info.key.toStdString());
        Connection c = t.attach(suite, info.key);
        Transaction tr(c);
        // Reads the dialect and the default character set in one row. The subselect trims the
        // padded name so it compares equal.
        Statement st(tr, QStringLiteral("SELECT MON$SQL_DIALECT, (SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE) FROM MON$DATABASE"));
        st.open();
        ASSERT_TRUE(st.fetch());
        // bensat must be dialect 1, and every other database dialect 3.
        EXPECT_EQ(st.asInt64(0), info.key == QLatin1String("bensat") ? 1 : 3);
        EXPECT_EQ(st.asString(1), QStringLiteral("WIN1252"));
    }
}
