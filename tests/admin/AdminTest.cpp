#include "support/TestDb.h"

#include <admin/Seed.h>
#include <db/Statement.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace db;
using testsupport::TestDb;

namespace {

qint64 count(Connection& c, const QString& sql)
{
    Transaction tr(c);
    Statement st(tr, sql);
    st.open();
    return st.fetch() ? st.asInt64(0) : -1;
}

} // namespace

TEST(Admin, InitRefusesAFolderWithDatabasesUnlessForced)
{
    TestDb t;
    admin::Target target = t.suite();
    {
        Connection c = t.attach(target, QStringLiteral("bensat"));
        Transaction tr(c);
        Statement::exec(tr, QStringLiteral("INSERT INTO FILIAL (FILIAL, DESCRICAO) VALUES (9, 'Anexo')"));
        tr.commit();
    }
    EXPECT_TRUE(admin::holdsDatabases(target.dir));
    EXPECT_THROW(admin::createSuite(target, false, false), std::runtime_error);
    {
        Connection c = t.attach(target, QStringLiteral("bensat"));
        EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM FILIAL")), 1); // untouched
    }
    admin::createSuite(target, false, true);
    Connection c = t.attach(target, QStringLiteral("bensat"));
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM FILIAL")), 0);

    admin::writeConfig(target);
    QFile ini(QDir(target.dir).filePath(QStringLiteral("config.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[sgbd]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("bensat=") + target.connectionString(admin::suiteDatabases()[1])));
}

TEST(Admin, PasswordIsStoredAsTypedAndUnknownUsersAreReported)
{
    TestDb t;
    admin::Target target = t.suite();
    {
        Connection c = t.attach(target, QStringLiteral("fatura"));
        Transaction tr(c);
        Statement::exec(tr, QStringLiteral("INSERT INTO USUARIOS (CODIGO, A_NOME, APELIDO, A_CPF, DEPTO) VALUES (7, 'Ana', 'ana', '00000000000', 1)"));
        tr.commit();
    }
    EXPECT_TRUE(admin::setPassword(target, 7, QStringLiteral("  S3nh@'x  ")));
    EXPECT_FALSE(admin::setPassword(target, 8, QStringLiteral("qualquer1")));
    Connection c = t.attach(target, QStringLiteral("fatura"));
    Transaction tr(c);
    Statement st(tr, QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = 7"));
    st.open();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.asString(0), QStringLiteral("S3nh@'x"));

    const QString generated = admin::generatePassword();
    EXPECT_EQ(generated.size(), 10);
    EXPECT_TRUE(generated.contains(QRegularExpression(QStringLiteral("[0-9]"))));
    EXPECT_TRUE(generated.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
}

TEST(Admin, SeedAddsAssetsWithMaintenanceInProportion)
{
    TestDb t;
    admin::Target target = t.suite();
    const auto r = admin::seedAssets(target, 1000);
    EXPECT_EQ(r.assets, 1000);
    Connection c = t.attach(target, QStringLiteral("bensat"));
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM BENSATONIO")), 1000);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM MANUTENCAO")), r.maintenance);
    EXPECT_EQ(r.maintenance, 250);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(DISTINCT PLACA) FROM BENSATONIO")), 1000);
    // A second run continues after the first.
    admin::seedAssets(target, 10);
    EXPECT_EQ(count(c, QStringLiteral("SELECT MAX(PRODUTO) FROM BENSATONIO")), 1010);
}

TEST(Admin, DemoDataLooksLikeAHospitalAndGeneratorsFollowIt)
{
    TestDb t;
    admin::Target target = t.suite(true);
    Connection fatura = t.attach(target, QStringLiteral("fatura"));
    EXPECT_EQ(count(fatura, QStringLiteral("SELECT COUNT(*) FROM EMPRESAS WHERE CODIGO = 1")), 1);
    EXPECT_EQ(count(fatura, QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE CODIGO = 1")), 1);
    EXPECT_GE(count(fatura, QStringLiteral("SELECT COUNT(*) FROM USUARIOS")), 5);
    EXPECT_GT(count(fatura, QStringLiteral("SELECT COUNT(*) FROM ACESSOSP")), 0);
    EXPECT_EQ(count(fatura, QStringLiteral("SELECT COUNT(*) FROM LOGUSUARIO")), 0);

    Connection bensat = t.attach(target, QStringLiteral("bensat"));
    EXPECT_GE(count(bensat, QStringLiteral("SELECT COUNT(*) FROM BENSATONIO")), 150);
    EXPECT_GT(count(bensat, QStringLiteral("SELECT COUNT(*) FROM BENSATONIO WHERE BAIXA IS NOT NULL")), 0);
    EXPECT_GT(count(bensat, QStringLiteral("SELECT COUNT(*) FROM TRANSFERENCIA")), 0);
    EXPECT_GT(count(bensat, QStringLiteral("SELECT COUNT(*) FROM MANUTENCAO")), 0);
    // Purchases spread over the years, and new rows continue after the demo's keys.
    EXPECT_GE(count(bensat, QStringLiteral("SELECT MAX(EXTRACT(YEAR FROM COMPRA)) - MIN(EXTRACT(YEAR FROM COMPRA)) FROM BENSATONIO")), 8);
    for (const char* pair : {"GEN_BENSATONIO:BENSATONIO:PRODUTO", "GEN_SETOR:SETOR:SETOR", "GEN_TRANSFERE:TRANSFERENCIA:TRANSFERENCIA",
                             "GEN_MANUTENCAO:MANUTENCAO:NUMERO"}) {
        const QStringList p = QString::fromUtf8(pair).split(u':');
        EXPECT_EQ(count(bensat, QStringLiteral("SELECT GEN_ID(%1, 0) - MAX(%3) FROM %2").arg(p[0], p[1], p[2])), 0) << pair;
    }
    Connection almoxa = t.attach(target, QStringLiteral("almoxa"));
    EXPECT_GE(count(almoxa, QStringLiteral("SELECT COUNT(*) FROM CADASTRO")), 10);
    Connection cep = t.attach(target, QStringLiteral("cep"));
    EXPECT_GT(count(cep, QStringLiteral("SELECT COUNT(*) FROM CEP")), 0);
}
