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
