/*
 * Drives ErrorHandler::ControleDeErroException with server errors and other exceptions. Each test
 * checks what reaches the scripted prompter, whether the terminate callback runs and whether the
 * TSGBD's erroFinal flag is set. ErrorHandlerTest builds a TSGBD over an empty temporary folder,
 * so nothing can attach. The ErrorHandlerLock tests use the suite's real databases: a Holder keeps
 * a row locked from a second attachment so the program's own update conflicts, and the handler
 * must name that holder. LinhaDaMensagem is tested on its own.
 */
#include "support/SuiteFixture.h"

#include <data/ErrorHandler.h>
#include <data/Sgbd.h>
#include <db/DbError.h>
#include <db/Statement.h>

#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>

using namespace data;
using testsupport::ScriptedPrompter;

namespace {

// Builds a DbError whose only status entry carries the given code, with the server text as its
// message.
db::DbError serverError(long long code, const QString& message)
{
    return db::DbError({{1, code, {}}}, message);
}

class ErrorHandlerTest : public ::testing::Test {
protected:
    // Both folders point at the same empty temporary directory, so no config is read and no
    // database file exists, and the terminate callback only counts calls. The handler is created
    // after the TSGBD because it takes the TSGBD by reference. Being declared later, the handler
    // is also destroyed first.
    ErrorHandlerTest()
    {
        TSGBD::Options o;
        o.exeDir = exeDir.path();
        o.dataDir = exeDir.path();
        o.prompter = &prompter;
        o.terminate = [this] { ++terminated; };
        sgbd = std::make_unique<TSGBD>(o);
        handler = std::make_unique<ErrorHandler>(*sgbd, prompter);
    }

    QTemporaryDir exeDir;
    ScriptedPrompter prompter;
    int terminated = 0;
    std::unique_ptr<TSGBD> sgbd;
    std::unique_ptr<ErrorHandler> handler;
};

const QString kTi = QStringLiteral("Entre em contato com o T.I. (CPD)");

} // namespace

TEST(LinhaDaMensagem, CountsCarriageReturnLines)
{
    const QString text = QStringLiteral("um\r\ndois\rtrês\r\n\r\ncinco");
    EXPECT_EQ(LinhaDaMensagem(text, 1), QStringLiteral("um"));
    EXPECT_EQ(LinhaDaMensagem(text, 2), QStringLiteral("dois"));
    EXPECT_EQ(LinhaDaMensagem(text, 3), QStringLiteral("três"));
    EXPECT_EQ(LinhaDaMensagem(text, 4), QString());
    EXPECT_EQ(LinhaDaMensagem(text, 9), QStringLiteral("cinco"));
    EXPECT_EQ(LinhaDaMensagem(QString(), 2), QString());
}

// Each of these codes yields exactly one warning and neither ends the program nor sets erroFinal.
TEST_F(ErrorHandlerTest, EveryCodeShowsItsMessage)
{
    struct Case {
        long long code;
        QString serverText;
        QString shown;
    };
    // Where the server text is passed on, its line breaks become CRLF and a leading dash on a line
    // is dropped (335544999). The validation text of 335544347 stops right after its first
    // asterisk. For 335544569 the object and name are the third and fourth server lines without
    // their dash, and a two-line text gives its last line for both.
    const Case cases[] = {
        {335544321, QStringLiteral("arithmetic exception"), QStringLiteral("Tamanho do texto em algum campo está muito grande. Favor verificar.")},
        {335544333, QStringLiteral("x"), QStringLiteral("Este resgistro não pode ser excluído porque\nexistem outros que dependem dele e que não foram excluídos")},
        {335544466, QStringLiteral("violation of FOREIGN KEY"), QStringLiteral("Este resgistro não pode ser excluído porque\nexistem outros que dependem dele e que não foram excluídos")},
        {335544334, QStringLiteral("conversion error"), QStringLiteral("Alguns dos valores informados estão nulos ou incorretos. Favor verificar os dados.")},
        {335544347, QStringLiteral("validation error for column \"BENSATONIO\".\"GRUPO\", value \"*** null ***\""),
         QStringLiteral("Este registro precisa ser preenchido corretamente: \"BENSATONIO\".\"GRUPO\", value \"*\rNão é permitida a inclusão ou alteração sem o preenchimento correto")},
        {335544351, QStringLiteral("unsuccessful metadata update"), QStringLiteral("Não pode executar Comando SQL. Há objetos dependentes")},
        {335544375, QStringLiteral("unavailable database"), QStringLiteral("O banco de dados solicitado nao pode ser contactado\r") + kTi},
        {335544517, QStringLiteral("exception 1\nBEM_BAIXADO\nBem já baixado"), QStringLiteral("exception 1\r\nBEM_BAIXADO\r\nBem já baixado")},
        {335544569, QStringLiteral("Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-SETORX\n-At line 1, column 15"),
         QStringLiteral("O sistema não conseguiu encontrar o Objeto de Banco de dados\rObjeto: Table unknown\rNome: SETORX\rProvavelmente o seu banco de dados pode estar com uma versão inferior\r\rAção cancelada! Algumas funcionalidades estão comprometidas\r") + kTi},
        {335544569, QStringLiteral("Dynamic SQL Error\n-Token unknown"),
         QStringLiteral("O sistema não conseguiu encontrar o Objeto de Banco de dados\rObjeto: Token unknown\rNome: Token unknown\rProvavelmente o seu banco de dados pode estar com uma versão inferior\r\rAção cancelada! Algumas funcionalidades estão comprometidas\r") + kTi},
        {335544653, QStringLiteral("x"), QStringLiteral("O sistema não consegiu ler o Banco de Dados. Possivelmente ele está corrompido\r") + kTi},
        {335544665, QStringLiteral("violation of PRIMARY"), QStringLiteral("Este registro já está cadastrado.Não é permitida a duplicidade de alguns campos desse registro")},
        {335544744, QStringLiteral("x"), QStringLiteral("Limite máximo de usuários execedido do Banco de Dados.\r") + kTi},
        {335566466, QStringLiteral("x"), QStringLiteral("A sua alteraçao ainda não foi registrado no Banco de Dados. \rÉ recomendável que você feche o sistema e entre novamente.")},
        {335544999, QStringLiteral("algo novo\n-linha dois"),
         QStringLiteral("Erro não controlado!\rFavor anotar o código do erro\r") + kTi + QStringLiteral("\r\r335544999 - algo novo\r\nlinha dois")},
    };
    for (const Case& c : cases) {
        // The prompter is shared by all cases, so it is emptied before each one.
        prompter.clear();
        handler->ControleDeErroException(serverError(c.code, c.serverText));
        ASSERT_EQ(prompter.shown().size(), 1u) << c.code;
        EXPECT_EQ(prompter.shown()[0].kind, MessageKind::Warning) << c.code;
        EXPECT_EQ(prompter.shown()[0].text, c.shown) << c.code;
    }
    EXPECT_EQ(terminated, 0);
    EXPECT_FALSE(sgbd->erroFinal());
}

// The cases differ in which answer ends the program: Yes for 335544344, No for 335544726, and for
// 335544721 only a second Yes. Codes 335544472, 335544528 and 335544856 end it without a question,
// and only some of these endings set erroFinal.
TEST_F(ErrorHandlerTest, FatalAndNetworkCodesAskAndEndTheProgram)
{
    struct Case {
        long long code;
        std::vector<Button> answers;
        QString firstText;
        int terminates;
        bool erroFinal;
    };
    const Case cases[] = {
        {335544344, {Button::No}, QStringLiteral("Erro tentando encontrar/abrir o arquivo de Banco de Dados\rProvavelmente o arquivo config.ini não está configurado corretamete\rO arquivo de banco de dados foi removido\r\rO sistema não pode ser iniciado\rDeseja Encerrar o sistema?\r") + kTi, 0, false},
        {335544344, {Button::Yes}, {}, 1, true},
        {335544472, {}, QStringLiteral("O usuário de acesso ao banco de dados não está configurado\rO sistema não pode ser iniciado\r") + kTi, 1, true},
        {335544528, {}, QStringLiteral("Banco de dados foi reiniciado. Por Favor Fechar o sistema e tentar executar novamente.\r") + kTi, 1, false},
        {335544721, {Button::No}, QStringLiteral("O Sistema esta encontrando dificuldades com sua rede\rDeseja tentar reconectar?\r") + kTi, 0, false},
        {335544721, {Button::Yes, Button::No}, {}, 0, false},
        {335544721, {Button::Yes, Button::Yes}, {}, 1, true},
        {335544726, {Button::Yes}, QStringLiteral("Seu sistema foi desconectado. Pelo servidor de Bancos\rTenta conectar novamente?\r") + kTi, 0, false},
        {335544726, {Button::No}, {}, 1, false},
        {335544727, {Button::No}, QStringLiteral("Seu sistema ainda se encontra desconectado.\rTenta conectar novamente?\r") + kTi, 0, false},
        {335544856, {}, QStringLiteral("Seu sistema foi desconectado.\r") + kTi, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        prompter.clear();
        // The counter and erroFinal outlive a case, so both are reset before the answers are
        // queued.
        terminated = 0;
        sgbd->setErroFinal(false);
        for (Button b : c.answers)
            prompter.answer(b);
        handler->ControleDeErroException(serverError(c.code, QStringLiteral("x")));
        EXPECT_TRUE(prompter.scriptUsed());
        // One message appears per scripted answer, and one appears even when no answer is
        // scripted.
        EXPECT_EQ(prompter.shown().size(), std::max<size_t>(1, c.answers.size()));
        if (!c.firstText.isEmpty()) {
            EXPECT_EQ(prompter.shown()[0].text, c.firstText);
        }
        EXPECT_EQ(terminated, c.terminates);
        EXPECT_EQ(sgbd->erroFinal(), c.erroFinal);
    }
}

TEST_F(ErrorHandlerTest, OtherExceptionsShowTheirMessageOrAreIgnored)
{
    // A runtime_error shows its own text, except for the two index-out-of-range messages, which
    // are dropped.
    handler->ControleDeErroException(std::runtime_error("Valor inválido"));
    handler->ControleDeErroException(std::runtime_error("Grid index out of range"));
    handler->ControleDeErroException(std::runtime_error("XSQLDA index out of range"));
    handler->ControleDeErroException(db::Abort()); // a refusal that has shown its own message
    EXPECT_EQ(prompter.texts(), (QStringList{"Valor inválido"}));
}

// Runs on the suite's real databases; t, suite, sgbd and prompter come from SuiteFixture.
class ErrorHandlerLock : public testsupport::SuiteFixture {};

namespace {

// Another workstation holding a row of the asset database: its own attachment, with an
// update of the sector still pending.
struct Holder {
    // Declared before transaction so that it exists when the initializer list builds the
    // transaction on it.
    db::Connection connection;
    db::Transaction transaction;
    // CURRENT_TRANSACTION of the holding transaction, which is the number the lock message must
    // end with.
    qint64 number = 0;

    Holder(testsupport::TestDb& t, const admin::Target& suite, int setor)
        : connection(t.attach(suite, QStringLiteral("bensat"))), transaction(connection)
    {
        db::Statement::exec(transaction, QStringLiteral("INSERT INTO SETOR (SETOR, DESCRICAO) VALUES (%1, 'UTI')").arg(setor));
        // Commit-retaining makes the row visible to the program's transaction and keeps this one
        // open for the update that stays pending and holds the lock.
        transaction.commitRetaining();
        db::Statement::exec(transaction, QStringLiteral("UPDATE SETOR SET DESCRICAO = 'UTI Adulto' WHERE SETOR = %1").arg(setor));
        number = testsupport::firstRow(transaction, QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")).value(0).toLongLong();
    }
};

// When the holder is found, the message reads head, I.P. número and the address, then a CR, then
// tail and the transaction number. Without a holder, head, tail and number follow one another
// directly.
const QString kLockHead = QStringLiteral("A ação que você está tentando está travado por outro usuário.\r");
const QString kLockTail = QStringLiteral("Tente novamente mais tarde. Ou entre em Contato com o a T.I. (CPD)\rTransação: ");

} // namespace

TEST_F(ErrorHandlerLock, EveryConflictOfARunNamesItsHolder)
{
    ErrorHandler handler(*sgbd, prompter);
    // Holders live until the end of the test, so each row stays locked while the program's update
    // runs.
    std::vector<std::unique_ptr<Holder>> holders;
    // The second conflict comes after the first was looked up and after the program's own
    // transaction went on with a commit-retaining: its holder is new to that transaction.
    for (int setor : {1, 2}) {
        SCOPED_TRACE(setor);
        holders.push_back(std::make_unique<Holder>(t, suite, setor));
        prompter.clear();
        try {
            // The holder's pending update on the same row makes this update fail; reaching the
            // next line means no conflict was raised.
            db::Statement::exec(sgbd->transaction(Db::Bensat), QStringLiteral("UPDATE SETOR SET DESCRICAO = 'CTI' WHERE SETOR = %1").arg(setor));
            FAIL() << "no conflict";
        } catch (const db::DbError& e) {
            handler.ControleDeErroException(e);
        }
        // Lets the program's transaction go on, which sets up the second round's lookup.
        sgbd->transaction(Db::Bensat).commitRetaining();
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.shown()[0].kind, MessageKind::Error);
        // Firebird 3 reports the holder's address with its port ("127.0.0.1/50432"); embedded, none.
        const QString text = prompter.shown()[0].text;
        const QString head = kLockHead + QStringLiteral("I.P. número: ");
        const QString tail = u'\r' + kLockTail + QString::number(holders.back()->number);
        ASSERT_TRUE(text.startsWith(head) && text.endsWith(tail)) << text.toStdString();
        // The address is whatever lies between head and tail. section drops the port after the
        // slash, and embedded mode leaves an empty string.
        const QString address = text.mid(head.size(), text.size() - head.size() - tail.size());
        EXPECT_EQ(address.section(u'/', 0, 0), t.serverMode() ? QStringLiteral("127.0.0.1") : QString());
    }
}

TEST_F(ErrorHandlerLock, AConflictWhoseHolderIsGoneIsStillTold)
{
    ErrorHandler handler(*sgbd, prompter);
    // No transaction 999999 exists, so no address can be found. The number still comes from the
    // server text and the I.P. part is left out.
    handler.ControleDeErroException(db::DbError({{1, 335544345, {}}, {1, 335544878, {}}},
                                                QStringLiteral("lock conflict on no wait transaction\n-concurrent transaction number is 999999")));
    EXPECT_EQ(prompter.texts(), (QStringList{kLockHead + kLockTail + QStringLiteral("999999")}));
    EXPECT_EQ(prompter.shown()[0].kind, MessageKind::Error);
}

// The empty-folder fixture makes the lookup fail. The message falls back to head, tail and the
// number from the text, and the program goes on.
TEST_F(ErrorHandlerTest, AConflictWhoseHolderCannotBeLookedUpIsStillTold)
{
    // No database file in the data folder: the monitoring lookup itself fails.
    handler->ControleDeErroException(serverError(335544345, QStringLiteral("lock conflict on no wait transaction\n-concurrent transaction number is 42")));
    EXPECT_EQ(prompter.texts(), (QStringList{kLockHead + kLockTail + QStringLiteral("42")}));
    EXPECT_EQ(terminated, 0);
}

TEST_F(ErrorHandlerLock, ASecondProgramOnTheEmbeddedFilesIsToldHowToShareThem)
{
    if (t.serverMode())
        GTEST_SKIP() << "a server shares its files";
    // Another program (Firebird's own isql) holds the main database open on this computer.
    QProcess other;
    // stdbuf -o0 turns off isql's output buffering, so the echoed result arrives while isql stays
    // open.
    other.start(QStringLiteral("stdbuf"), {QStringLiteral("-o0"), QStringLiteral("isql-fb"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), sgbd->connectionString(Db::Fatura)});
    ASSERT_TRUE(other.waitForStarted(30000));
    other.write("SELECT 'aberto' FROM RDB$DATABASE;\n");
    QByteArray output;
    // Polls in 100 ms steps for up to 30 s until the query's result shows that isql has the main
    // database attached.
    for (QDeadlineTimer deadline(30000); !output.contains("aberto") && !deadline.hasExpired();) {
        other.waitForReadyRead(100);
        output += other.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("aberto")) << output.toStdString() << other.readAllStandardError().toStdString();

    ErrorHandler handler(*sgbd, prompter);
    try {
        // Attaching the main database must throw while isql holds the files.
        sgbd->connection(Db::Fatura);
        FAIL() << "attached beside another program";
    } catch (const db::DbError& e) {
        handler.ControleDeErroException(e);
    }
    // Closing isql's input ends it, so the wait below does not run into its timeout.
    other.closeWriteChannel();
    EXPECT_TRUE(other.waitForFinished(30000));

    ASSERT_EQ(prompter.texts().size(), 1);
    const QString text = prompter.texts()[0];
    EXPECT_TRUE(text.startsWith(QStringLiteral("Os bancos de dados estão em uso por outro programa neste computador.\r"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"servidor/porta:caminho\""))) << text.toStdString();
    // The message must not be the missing-file text given for code 335544344.
    EXPECT_FALSE(text.contains(QStringLiteral("foi removido")));
    // This refusal ends the program and sets erroFinal.
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(sgbd->erroFinal());
}
