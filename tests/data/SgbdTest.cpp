/*
 * Checks how TSGBD turns config.ini and user.ini in its program folder into connection settings.
 * It covers built-in paths without a config, plain or enciphered credentials, removal of
 * connections whose settings fail, and lazy attaching with tracing. writeIni writes the files in
 * WIN1252, and make builds a fresh TSGBD and runs DataModuleCreate, so each call reads the files
 * as they stand. The prompter and the terminate counter are shared by all TSGBDs of a test.
 */
#include "support/ScriptedPrompter.h"
#include "support/Cipher.h"
#include "support/TestDb.h"

#include <data/Cipher.h>
#include <data/Sgbd.h>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace data;
using testsupport::ScriptedPrompter;
using testsupport::TestDb;
using testsupport::encipher;

namespace {

class SgbdTest : public ::testing::Test {
protected:
    void writeIni(const QString& name, const QString& text)
    {
        QFile f(QDir(exeDir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(IniFile::toWin1252(text));
    }

    std::unique_ptr<TSGBD> make()
    {
        TSGBD::Options o;
        o.exeDir = exeDir.path();
        // A data folder that need not exist: these tests only read paths, except where a real
        // suite config is written.
        o.dataDir = QStringLiteral("/dados");
        o.prompter = &prompter;
        o.terminate = [this] { ++terminated; };
        auto s = std::make_unique<TSGBD>(o);
        s->DataModuleCreate();
        return s;
    }

    QTemporaryDir exeDir;
    ScriptedPrompter prompter;
    int terminated = 0;
};

} // namespace

TEST_F(SgbdTest, WithoutConfigTheBuiltInDatabasesAreUsed)
{
    auto s = make();
    // Without config.ini, each path is the data folder plus the database's lower-case file name.
    EXPECT_EQ(s->connectionString(Db::Fatura), QStringLiteral("/dados/fatura.fdb"));
    EXPECT_EQ(s->connectionString(Db::Bensat), QStringLiteral("/dados/bensat.fdb"));
    EXPECT_EQ(s->params(Db::Bensat).dialect, 1);
    EXPECT_EQ(s->params(Db::Fatura).user, QStringLiteral("SYSDBA"));
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_FALSE(s->erroFinal());
}

TEST_F(SgbdTest, CredentialsPlainOrEncipheredWithTheirKey)
{
    // Plain.
    writeIni(QStringLiteral("config.ini"), QStringLiteral("[sgbd]\r\nusuario=ana\r\nsenha=s3\r\nfatura=srv/3050:c:\\f.fdb\r\nALMOXA=srv:a.fdb\r\n"
                                                          "[SQLDialect]\r\nalmoxa=1\r\n"));
    auto plain = make();
    // usuario and senha reach the configured databases, Fatura and Contabil among them, and key
    // names ignore case, as ALMOXA shows.
    EXPECT_EQ(plain->params(Db::Fatura).user, QStringLiteral("ana"));
    EXPECT_EQ(plain->params(Db::Contabil).password, QStringLiteral("s3"));
    EXPECT_EQ(plain->params(Db::Suporte).user, QStringLiteral("SYSDBA")); // not one of the seven
    EXPECT_EQ(plain->connectionString(Db::Fatura), QStringLiteral("srv/3050:c:\\f.fdb"));
    EXPECT_EQ(plain->params(Db::Almoxa).dialect, 1);
    EXPECT_FALSE(plain->has(Db::Bensat)); // absent key removes the connection

    // "S" with an empty key: asked once; the paths stay plain.
    const QString key = QStringLiteral("azchave123");
    writeIni(QStringLiteral("config.ini"), QStringLiteral("[sgbd]\r\ncripto=S\r\nusuario=%1\r\nsenha=%2\r\nsenhaconsulta=%3\r\nfatura=srv:f.fdb\r\nbensat=srv:b.fdb\r\n")
                                               .arg(encipher(QStringLiteral("SYSDBA"), key), encipher(QStringLiteral("masterkey"), key),
                                                    encipher(QStringLiteral("consulta9"), key)));
    // The key is queued as the answer to the one input prompt.
    prompter.type(key);
    auto asked = make();
    EXPECT_EQ(prompter.inputCaptions(), (QStringList{"Entre com a Chave / Digite a Chave"}));
    EXPECT_EQ(asked->params(Db::Bensat).user, QStringLiteral("SYSDBA"));
    EXPECT_EQ(asked->params(Db::Bensat).password, QStringLiteral("masterkey"));
    // In mode S only the credentials are deciphered; the path is read as written.
    EXPECT_EQ(asked->connectionString(Db::Fatura), QStringLiteral("srv:f.fdb"));
    // The reports' read-only user: the asset database, its own password deciphered alike.
    EXPECT_EQ(asked->queryParams().user, QStringLiteral("BENSAT_CONSULTA"));
    EXPECT_EQ(asked->queryParams().password, QStringLiteral("consulta9"));
    EXPECT_EQ(asked->queryParams().database, QStringLiteral("srv:b.fdb"));
    EXPECT_EQ(asked->queryParams().dialect, 1);

    // "T" with the key stored under the fixed key word, and the nine-letter key's rewrite.
    const QString nine = cipher::rewriteKey;
    // The stored key, enciphered under keyWord, is rewriteKey itself, so the password also goes
    // through rewritePassword and comes out as in CipherTest. In mode T the paths are deciphered
    // too.
    writeIni(QStringLiteral("config.ini"), QStringLiteral("[sgbd]\r\ncripto=T\r\nchave=%1\r\nusuario=%2\r\nsenha=%3\r\nfatura=%4\r\n")
                                               .arg(encipher(nine, cipher::keyWord), encipher(QStringLiteral("SYSDBA"), nine),
                                                    encipher(QStringLiteral("abcdefghijklmnopqrstuvw"), nine), encipher(QStringLiteral("srv:f.fdb"), nine)));
    prompter.clear();
    auto stored = make();
    // An empty caption list means no key was asked for.
    EXPECT_TRUE(prompter.inputCaptions().isEmpty());
    EXPECT_EQ(stored->params(Db::Fatura).password, QStringLiteral("xbcqefghijkzmnopqrs"));
    EXPECT_EQ(stored->connectionString(Db::Fatura), QStringLiteral("srv:f.fdb"));

    // "T" without a user: no key is asked and the paths go through unchanged.
    writeIni(QStringLiteral("config.ini"), QStringLiteral("[sgbd]\r\ncripto=T\r\nfatura=srv:f.fdb\r\n"));
    auto noUser = make();
    // The list was emptied before the previous config, so it still shows that no prompt happened.
    EXPECT_TRUE(prompter.inputCaptions().isEmpty());
    EXPECT_EQ(noUser->connectionString(Db::Fatura), QStringLiteral("srv:f.fdb"));
    EXPECT_EQ(terminated, 0);
}

TEST_F(SgbdTest, FailingSettingsRemoveTheConnectionAndAMissingMainDatabaseEndsTheProgram)
{
    // An almoxa dialect of x cannot be used: its connection is dropped with a message, and the
    // program goes on.
    writeIni(QStringLiteral("config.ini"), QStringLiteral("[sgbd]\r\nfatura=srv:f.fdb\r\nalmoxa=srv:a.fdb\r\n[SQLDialect]\r\nalmoxa=x\r\n"));
    auto s = make();
    EXPECT_EQ(prompter.texts(), (QStringList{"Não foi possivel a abertura do banco de dados: almoxa"}));
    EXPECT_FALSE(s->has(Db::Almoxa));
    EXPECT_EQ(terminated, 0);

    // An empty path for the main database fatura gives the same message, and terminate is called
    // once.
    writeIni(QStringLiteral("config.ini"), QStringLiteral("[sgbd]\r\nfatura=\r\nbensat=srv:b.fdb\r\n"));
    prompter.clear();
    auto t = make();
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(t->terminated());
    EXPECT_EQ(prompter.texts(), (QStringList{"Não foi possivel a abertura do banco de dados: fatura"}));
    EXPECT_FALSE(t->has(Db::Fatura));
}

TEST_F(SgbdTest, ConnectionsAttachOnFirstUseAndTraceFollowsTheFlag)
{
    TestDb db;
    const admin::Target suite = db.suite();
    // Writes config.ini for the running suite, so the connections below reach real databases;
    // traceflag=1 in user.ini turns tracing on.
    admin::writeConfig(suite, exeDir.path());
    writeIni(QStringLiteral("user.ini"), QStringLiteral("[sgbd]\r\ntraceflag=1\r\n"));

    auto s = make();
    // Nothing attaches at construction: bancoAtivo turns true only after a transaction is used,
    // with 1 following Fatura and 7 following Contabil here.
    EXPECT_FALSE(s->bancoAtivo(1));
    db::Statement::exec(s->transaction(Db::Fatura), QStringLiteral("UPDATE EMPRESAS SET CODIGO = CODIGO WHERE CODIGO = :C"), {{QStringLiteral("C"), 1}});
    db::Statement::exec(s->transaction(Db::Contabil), QStringLiteral("DELETE FROM PLANOCONTAS WHERE 1 = 0"));
    EXPECT_TRUE(s->bancoAtivo(1));
    EXPECT_TRUE(s->bancoAtivo(7));
    EXPECT_FALSE(s->bancoAtivo(3));
    // disconnect detaches, so bancoAtivo(1) is false again.
    s->disconnect(Db::Fatura);
    EXPECT_FALSE(s->bancoAtivo(1));

    QFile trace(s->traceFile());
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(trace.readAll());
    // The trace holds Fatura's attach, the statement and its bound parameter, and nothing of the
    // Contabil work.
    EXPECT_TRUE(text.contains(QStringLiteral("Fatura connect")));
    EXPECT_TRUE(text.contains(QStringLiteral("UPDATE EMPRESAS")));
    EXPECT_TRUE(text.contains(QStringLiteral("  C = 1")));
    EXPECT_FALSE(text.contains(QStringLiteral("Contabil")));
    EXPECT_FALSE(text.contains(QStringLiteral("PLANOCONTAS")));
}
