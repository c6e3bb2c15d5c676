/*
 * Tests the program's start and exit against the suite's test databases. ExitSequence asks before
 * leaving and writes exit stamps to USUARIOS and LOGUSUARIO. SessionStart turns a login answer
 * into either a started session or an exit code. Other tests cover the asset schema update, the
 * about box's database grid, SIGTERM handled through Termination, the program icon and
 * process-wide format values. StartupExitTest adds a fixed clock to the suite fixture's sgbd and
 * prompter, so every written exit time can be compared with clock.now(). SessionStartTest wires
 * the services the program uses into a fresh SessionStart on each call, and one test starts the
 * built program itself and ends it with SIGTERM at its login.
 */
#include "support/SuiteFixture.h"

#include <app/ExitSequence.h>
#include <app/ProgramIcon.h>
#include <app/SessionStart.h>
#include <app/Termination.h>
#include <app/ShellWindows.h>
#include <access/ModuleAccess.h>
#include <access/TPrincipal.h>
#include <data/Clock.h>
#include <data/ErrorHandler.h>
#include <data/ProcessValues.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <data/TDados.h>
#include <db/DbError.h>
#include <db/Statement.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <csignal>

using namespace data;

namespace {

class StartupExitTest : public testsupport::SuiteFixture {
protected:

    // A user with two open sessions; returns the key the server gave each log row.
    std::pair<qint64, qint64> twoSessions()
    {
        // Both rows go through the Fatura transaction and are committed retaining at the end, so
        // the checks that read through the same sgbd see them. The prepared INSERT runs twice with
        // one entry time, which gives user 7 two open log rows whose keys differ only by what
        // RETURNING reports.
        db::Transaction& tr = sgbd->transaction(Db::Fatura);
        db::Statement::exec(tr, QStringLiteral("INSERT INTO USUARIOS (CODIGO, A_NOME, APELIDO, A_CPF, DEPTO, IP, IPLOCAL)"
                                               " VALUES (7, 'Ana', 'ana', '11111111111', 1, '10.0.0.7', '10.0.0.7')"));
        db::Statement log(tr, QStringLiteral("INSERT INTO LOGUSUARIO (USUARIO, SISTEMA, ENTRADA) VALUES (7, 'bensatonio', :E) RETURNING INDICE"));
        log.setParam(QStringLiteral("E"), QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
        log.execute();
        const qint64 first = log.asInt64(0);
        log.execute();
        const qint64 second = log.asInt64(0);
        tr.commitRetaining();
        return {first, second};
    }

    // Returns the first row of a query on the Fatura transaction, with its columns in select
    // order.
    QVariantList row(const QString& sql)
    {
        return testsupport::firstRow(sgbd->transaction(Db::Fatura), sql);
    }

    // Every exit stamp the tests expect is taken from this clock. DATASAIDA is expected at
    // midnight of the clock's day, and HORASAIDA and SAIDA at the full instant.
    FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(18, 30, 5))};
};

} // namespace

TEST_F(StartupExitTest, ExitAsksThenStampsTheUserAndThisSessionsLogRow)
{
    const auto [other, mine] = twoSessions();
    const Session session{true, 7, QStringLiteral("Ana"), mine};
    app::ExitSequence exit(*sgbd, prompter, clock);

    // A No answer leaves everything as it was: exactly one question is asked, the user keeps his
    // IP, DATASAIDA stays null and no log row gets an exit time.
    prompter.answer(Button::No);
    EXPECT_FALSE(exit.closeRequested(session, true));
    EXPECT_EQ(prompter.texts(), (QStringList{"Você gostaria realmente de Sair do Sistema?"}));
    EXPECT_EQ(row(QStringLiteral("SELECT IP, DATASAIDA FROM USUARIOS WHERE CODIGO = 7")), (QVariantList{QStringLiteral("10.0.0.7"), QVariant()}));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM LOGUSUARIO WHERE SAIDA IS NOT NULL")), (QVariantList{0}));

    prompter.answer(Button::Yes);
    // A Yes answer makes closeRequested return true and detaches database 1. It clears both IP
    // columns, sets BARRAPROG to N and stamps the exit date and time.
    EXPECT_TRUE(exit.closeRequested(session, false));
    EXPECT_FALSE(sgbd->bancoAtivo(1)); // the main database is let go
    EXPECT_EQ(row(QStringLiteral("SELECT IP, IPLOCAL, DATASAIDA, HORASAIDA, BARRAPROG FROM USUARIOS WHERE CODIGO = 7")),
              (QVariantList{QString(), QString(), QDateTime(QDate(2026, 12, 12), QTime(0, 0)), clock.now(), QStringLiteral("N")}));
    EXPECT_EQ(row(QStringLiteral("SELECT SAIDA FROM LOGUSUARIO WHERE INDICE = %1").arg(mine)), (QVariantList{clock.now()}));
    // The other session's row keeps a null SAIDA; only the log row whose key the Session carries
    // is closed.
    EXPECT_EQ(row(QStringLiteral("SELECT SAIDA FROM LOGUSUARIO WHERE INDICE = %1").arg(other)), (QVariantList{QVariant()}));
}

TEST_F(StartupExitTest, AfterAFatalErrorTheWindowClosesWithoutQuestionOrWrites)
{
    const auto sessions = twoSessions();
    // With the fatal-error flag set, closeRequested returns true at once: no question is shown and
    // no log row gets an exit time.
    sgbd->setErroFinal(true);
    app::ExitSequence exit(*sgbd, prompter, clock);
    EXPECT_TRUE(exit.closeRequested({true, 7, {}, sessions.second}, true));
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM LOGUSUARIO WHERE SAIDA IS NOT NULL")), (QVariantList{0}));

    // The main window asks its handler and stays open on a refusal.
    acesso::TPrincipal principal;
    bool allow = false;
    // The handler reads allow by reference, so changing it between the two close() calls changes
    // the answer.
    principal.setCloseHandler([&] { return allow; });
    principal.show();
    EXPECT_FALSE(principal.close());
    allow = true;
    EXPECT_TRUE(principal.close());
}

TEST_F(StartupExitTest, SchemaStatementsAfterLoginAddWhatAnOlderDatabaseLacksQuietly)
{
    // An older asset database, without the columns the statements add.
    db::Transaction& tr = sgbd->transaction(Db::Bensat);
    for (const char* sql : {"DROP INDEX IX_BENSATONIO_PLACA3", "ALTER TABLE BENSATONIO DROP PLACA3", "ALTER TABLE TRANSFERENCIA DROP RESPONSAVEL", "ALTER TABLE TRANSFERENCIA DROP UNIDADE"})
        db::Statement(tr, QString::fromLatin1(sql), db::ParamStyle::Raw).execute();
    tr.commitRetaining();
    // Counts how many of the three columns exist in the server's catalogue of columns, or -1 if no
    // row comes back. The expected values are 0 before the update, 2 without PLACA3 and 3 with it.
    const auto columns = [&] {
        db::Statement st(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE (RDB$RELATION_NAME = 'BENSATONIO' AND RDB$FIELD_NAME = 'PLACA3')"
                                            " OR (RDB$RELATION_NAME = 'TRANSFERENCIA' AND RDB$FIELD_NAME IN ('RESPONSAVEL', 'UNIDADE'))"));
        st.open();
        return st.fetch() ? st.asInt64(0) : -1;
    };
    ASSERT_EQ(columns(), 0);
    // With false, only the two TRANSFERENCIA columns are added, so the count goes from 0 to 2;
    // with true, PLACA3 is added as well, which makes 3.
    app::updateAssetSchema(*sgbd, false);
    EXPECT_EQ(columns(), 2); // the tag column only with UPDATE on the command line
    for (int run = 0; run < 2; ++run) // a second run finds them there and says nothing
        app::updateAssetSchema(*sgbd, true);
    EXPECT_EQ(columns(), 3);
    // Neither the first run, which adds PLACA3, nor the second, which finds all three columns,
    // shows a message.
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(StartupExitTest, AboutBoxListsTheDatabasesAndTheirState)
{
    // A statement that matches no row, run on the Fatura database before the grid is filled.
    db::Statement::exec(sgbd->transaction(Db::Fatura), QStringLiteral("UPDATE EMPRESAS SET CODIGO = CODIGO WHERE 1 = 0"));
    app::TAboutBox about(*sgbd);
    about.fillDatabaseGrid();
    QTableWidget* grid = about.databaseGrid();
    // The grid has one row per configured database. Row 0 shows the title, the connection string
    // and Ativo; row 2 shows an empty state.
    ASSERT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Banco de Dados"));
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Faturamento"));
    EXPECT_EQ(grid->item(0, 1)->text(), sgbd->connectionString(Db::Fatura));
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("Ativo"));
    EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("Bensatônio"));
    EXPECT_EQ(grid->item(2, 2)->text(), QString()); // not attached yet
}

namespace {

// The login and session set-up as the program runs them, with the login window's answer
// given by the test.
class SessionStartTest : public StartupExitTest {
protected:
    SessionStartTest()
    {
        // User 7 is created without IP columns and committed retaining, so every login in these
        // tests finds a user row to stamp.
        db::Statement::exec(sgbd->transaction(Db::Fatura), QStringLiteral("INSERT INTO USUARIOS (CODIGO, A_NOME, APELIDO, A_CPF, DEPTO)"
                                                                         " VALUES (7, 'Ana', 'ana', '11111111111', 1)"));
        sgbd->transaction(Db::Fatura).commitRetaining();
    }

    // A fresh SessionStart is built on the fixture's members for each call, so session, principal
    // and access keep whatever earlier calls left. run returns nullopt when the session has
    // started, and the exit code otherwise.
    std::optional<int> start(const std::function<app::LoginAnswer()>& login)
    {
        app::SessionStart start({*sgbd, prompter, errors, clock, dados, session, principal, access, exit, false});
        return start.run(login);
    }
    // The login window's answer naming user 7.
    static app::LoginAnswer ana() { return {acesso::LoginUser{7, QStringLiteral("Ana")}}; }

    // Runs a statement in its own attachment, as another workstation would.
    db::Connection other() { return t.attach(suite, QStringLiteral("fatura")); }

    // Members are built in declaration order. dados and access take session, so session has to
    // stay declared above them.
    Session session;
    ErrorHandler errors{*sgbd, prompter};
    TDados dados{*sgbd, prompter, session};
    acesso::ModuleAccess access{*sgbd, session};
    acesso::TPrincipal principal;
    app::ExitSequence exit{*sgbd, prompter, clock};
};

} // namespace

TEST_F(SessionStartTest, ALoginEndsTheProgramOrStartsTheSession)
{
    // An empty answer ends with 0, and an answer with no user but its second flag set ends with 1;
    // neither starts a session.
    EXPECT_EQ(start([] { return app::LoginAnswer{}; }), 0);
    EXPECT_EQ(start([] { return app::LoginAnswer{std::nullopt, true}; }), 1);
    EXPECT_FALSE(session.active);

    // A user answer starts the session and writes a LOGUSUARIO row for user 7 with a null SAIDA,
    // without any message.
    EXPECT_EQ(start(&ana), std::nullopt);
    EXPECT_TRUE(session.active);
    EXPECT_EQ(row(QStringLiteral("SELECT USUARIO, SAIDA FROM LOGUSUARIO WHERE INDICE = %1").arg(session.logIndex)), (QVariantList{7, QVariant()}));
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(SessionStartTest, ALoginWindowThatFailsEndsTheProgramWhateverTheAnswer)
{
    // "No" to "Deseja Encerrar o sistema?" no longer leaves a main window without a session.
    prompter.answer(Button::No);
    // The login callback throws a database error. run still returns 1 even though the scripted
    // answer to the question was No.
    EXPECT_EQ(start([]() -> app::LoginAnswer { throw db::DbError({{1, 335544344, {}}}, QStringLiteral("I/O error")); }), 1);
    // The scripted No was taken, so the question was asked before the program ended.
    EXPECT_TRUE(prompter.scriptUsed());
    EXPECT_EQ(terminated, 0);
    EXPECT_FALSE(session.active);
}

TEST_F(SessionStartTest, ASessionThatCannotBeLoggedEndsTheProgram)
{
    // Without LOGUSUARIO the log insert fails: exactly one message, naming a missing database
    // object, and exit code 1.
    db::Statement::exec(sgbd->transaction(Db::Fatura), QStringLiteral("DROP TABLE LOGUSUARIO"));
    sgbd->transaction(Db::Fatura).commitRetaining();
    EXPECT_EQ(start(&ana), 1);
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts()[0].startsWith(QStringLiteral("O sistema não conseguiu encontrar o Objeto de Banco de dados"))) << prompter.texts()[0].toStdString();
    EXPECT_FALSE(session.active);
}

TEST_F(SessionStartTest, AUserRowThatCannotBeStampedEndsTheProgramWithoutALogRow)
{
    // Another attachment updates user 7 and keeps its transaction open, which holds the row
    // locked, so SessionStart cannot stamp the user row and reports the lock.
    db::Connection workstation = other();
    db::Transaction holder(workstation);
    db::Statement::exec(holder, QStringLiteral("UPDATE USUARIOS SET IP = '10.0.0.9' WHERE CODIGO = 7"));

    EXPECT_EQ(start(&ana), 1);
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts()[0].startsWith(QStringLiteral("A ação que você está tentando está travado por outro usuário."))) << prompter.texts()[0].toStdString();
    EXPECT_FALSE(session.active);
    // sgbd is destroyed before the holder rolls back. The count read afterwards through the holder
    // shows that no log row was kept for the refused session.
    sgbd.reset(); // the program ends
    holder.rollback();
    EXPECT_EQ(testsupport::firstRow(holder, QStringLiteral("SELECT COUNT(*) FROM LOGUSUARIO")), (QVariantList{0}));
}

TEST_F(SessionStartTest, ASessionLoggedButWithoutItsCommandsIsClosedAndEnded)
{
    // The user's permissions cannot be read: the session was logged, the commands never set.
    db::Statement::exec(sgbd->transaction(Db::Fatura), QStringLiteral("DROP TABLE ACESSOSP"));
    sgbd->transaction(Db::Fatura).commitRetaining();
    // The log row was written before reading permissions failed. So the session is active, exactly
    // one message is shown, and the exit stamps are written to both the log row and the user row.
    EXPECT_EQ(start(&ana), 1);
    EXPECT_EQ(prompter.texts().size(), 1);
    ASSERT_TRUE(session.active);
    EXPECT_EQ(row(QStringLiteral("SELECT SAIDA FROM LOGUSUARIO WHERE INDICE = %1").arg(session.logIndex)), (QVariantList{clock.now()}));
    EXPECT_EQ(row(QStringLiteral("SELECT IP, HORASAIDA FROM USUARIOS WHERE CODIGO = 7")), (QVariantList{QString(), clock.now()}));
}

TEST_F(StartupExitTest, ATerminationSignalLeavesTheLoopAndTheSessionIsClosedInTheLog)
{
    const auto sessions = twoSessions(); // attaches: the database library now catches the signals
    const Session session{true, 7, QStringLiteral("Ana"), sessions.second};
    app::Termination termination;
    // take() runs after the attach above, so Termination installs its handling after the database
    // library has installed its own.
    termination.take();
    ::kill(::getpid(), SIGTERM);
    QEventLoop loop;
    QTimer::singleShot(30000, &loop, [&] { loop.exit(2); }); // a bound, not a pace
    // An exit value of 0 means the signal ended the loop; the 30-second timer would have ended it
    // with 2.
    EXPECT_EQ(loop.exec(), 0);
    ASSERT_TRUE(termination.requested());

    // The engine was left running: the exit writes go through, with no question.
    app::ExitSequence(*sgbd, prompter, clock).endWithoutQuestion(session, true);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(row(QStringLiteral("SELECT SAIDA FROM LOGUSUARIO WHERE INDICE = %1").arg(sessions.second)), (QVariantList{clock.now()}));
    EXPECT_EQ(row(QStringLiteral("SELECT BARRAPROG, HORASAIDA FROM USUARIOS WHERE CODIGO = 7")), (QVariantList{QStringLiteral("S"), clock.now()}));
}

TEST_F(StartupExitTest, TheProgramEndsCleanlyOnSIGTERMAtTheLogin)
{
    // The real program, beside a config.ini of this test's databases (the folder of the
    // executable is where it looks), with the trace on to tell when the login is up.
    const QString program = QDir(exeDir.path()).filePath(QStringLiteral("bensatonio"));
    // The copied program reads its settings from the folder it runs in.
    ASSERT_TRUE(QFile::copy(QStringLiteral(BENSAT_PROGRAM), program));
    QFile userIni(QDir(exeDir.path()).filePath(QStringLiteral("user.ini")));
    ASSERT_TRUE(userIni.open(QIODevice::WriteOnly));
    // traceflag=1 turns the trace on, so the trace file shows the login window's query for active
    // users.
    userIni.write("[sgbd]\r\ntraceflag=1\r\n");
    userIni.close();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program create its windows without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, {});
    ASSERT_TRUE(p.waitForStarted(30000));
    QFile trace(sgbd->traceFile());
    const QDeadlineTimer deadline(60000);
    bool loginUp = false;
    // Polls the trace file until the login's user query appears, for at most 60 seconds and only
    // while the program runs. waitForFinished(50) serves as a 50 ms pause that also returns early
    // if the program exits.
    while (!loginUp && !deadline.hasExpired() && p.state() == QProcess::Running) {
        if (trace.open(QIODevice::ReadOnly)) {
            loginUp = trace.readAll().contains("FROM USUARIOS WHERE ATIVO");
            trace.close();
        }
        if (!loginUp)
            p.waitForFinished(50);
    }
    ASSERT_TRUE(loginUp) << "the login window never queried its users";
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    const bool finished = p.waitForFinished(30000);
    // A program that ignored SIGTERM is killed, so no process is left behind when the assert
    // fails.
    if (!finished)
        p.kill();
    ASSERT_TRUE(finished) << "still running after SIGTERM";
    // A normal exit with code 0 means the SIGTERM was handled as a regular shutdown.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

TEST_F(StartupExitTest, AboutBoxCallsActiveOnlyTheDatabasesThatAnswer)
{
    if (t.serverMode())
        GTEST_SKIP() << "the support database is always a local file";
    // The support database shares the accounting database's tag, so the tag's flag is set
    // while the accounting database was never attached; the asset database was detached.
    data::TSGBD::Options o;
    o.exeDir = exeDir.path();
    o.dataDir = suite.dir;
    o.prompter = &prompter;
    // A fresh TSGBD replaces the fixture's one, so only the databases attached below are attached.
    sgbd = std::make_unique<data::TSGBD>(o);
    sgbd->DataModuleCreate();
    sgbd->connection(Db::Fatura);
    sgbd->connection(Db::Almoxa);
    sgbd->connection(Db::Bensat);
    // The asset database is attached and then detached, so it is configured but no longer active.
    sgbd->disconnect(Db::Bensat);
    sgbd->connection(Db::Suporte);
    ASSERT_TRUE(sgbd->bancoAtivo(definition(Db::Contabil).tag));

    app::TAboutBox about(*sgbd);
    about.fillDatabaseGrid();
    QTableWidget* grid = about.databaseGrid();
    // Each entry gives a grid row, its title and its expected state column. Row 6 is empty
    // although the Contabil tag's flag is set.
    const struct {
        int row;
        const char* title;
        const char* state;
    } rows[] = {{0, "Faturamento", "Ativo"}, {1, "Almoxarifado", "Ativo"}, {2, "Bensatônio", ""}, {6, "Contábil", ""}};
    for (const auto& r : rows) {
        EXPECT_EQ(grid->item(r.row, 0)->text(), QString::fromUtf8(r.title));
        EXPECT_EQ(grid->item(r.row, 2)->text(), QString::fromUtf8(r.state)) << r.title;
    }
    EXPECT_EQ(grid->item(6, 1)->text(), sgbd->connectionString(Db::Contabil)); // configured, just not attached
}

TEST(ProgramIcon, EveryWindowCarriesTheProgramsOwnIcon)
{
    app::setProgramIcon();
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    // The icon carries a 32 by 32 image, and that image renders at exactly that size.
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    const QImage small = icon.pixmap(QSize(32, 32)).toImage();
    EXPECT_EQ(small.size(), QSize(32, 32));
    EXPECT_EQ(small.pixelColor(0, 0).alpha(), 0); // rounded corners
    QWidget window;
    // A new widget with no icon of its own reports the application's icon, and an equal cacheKey
    // shows it is the same icon.
    EXPECT_EQ(window.windowIcon().cacheKey(), icon.cacheKey());
}

TEST(ProcessValues, FormatsAndModuleParameterDefaults)
{
    EXPECT_EQ(ProcessValues().moduleParameters, (std::vector<std::pair<QString, QString>>{{QStringLiteral("NUMEROTOTALVETOR"), QStringLiteral("1")}}));
    EXPECT_EQ(ProcessValues::systemName, QStringLiteral("bensatonio"));
    EXPECT_EQ(longDayNames().at(6), QStringLiteral("Sábado"));
    // The month lists are indexed from 0, so index 1 holds the second month and index 2 the third.
    EXPECT_EQ(shortMonthNames().at(1), QStringLiteral("Fev"));
    EXPECT_EQ(longMonthNames().at(2), QStringLiteral("Março"));
    // Each case is {two digits, reference year, expected year}. In 2026, 35 gives 2035, 36 gives
    // 1936 and 0 gives 2000; in 2095, 0 gives 2100.
    const int cases[][3] = {{35, 2026, 2035}, {36, 2026, 1936}, {99, 2026, 1999}, {0, 2026, 2000}, {0, 2095, 2100}};
    for (const auto& c : cases)
        EXPECT_EQ(expandTwoDigitYear(c[0], c[1]), c[2]) << c[0] << " in " << c[1];
}
