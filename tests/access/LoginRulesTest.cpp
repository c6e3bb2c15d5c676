/*
 * Tests LoginRules against the database fixture: code normalisation, user lookup, the expiry and
 * time-window check, blocking after wrong passwords, session log rows, the outcome of a login
 * attempt per path and the reminders after login. The fixture seeds three users: code 1 already
 * expired, code 7 with a registration number, a future expiry and a 07:00 to 19:00 window, and
 * code 8 with only a window start. The clock is fixed, and every message goes to the prompter,
 * whose recorded texts each test compares exactly.
 */
#include "support/SuiteFixture.h"

#include <access/LoginRules.h>
#include <data/Clock.h>
#include <data/ProcessValues.h>
#include <data/Session.h>
#include <db/Statement.h>

#include <gtest/gtest.h>

using namespace acesso;

TEST(LoginRules, TypedCodesAreNormalised)
{
    // In these cases six characters lose the last character and their leading zeros: 012345 gives
    // 1234 and 000123 gives 12. Shorter input loses one leading zero: 007 gives 07, 07 gives 7, 0
    // gives empty.
    const std::pair<const char*, const char*> cases[] = {
        {"7", "7"}, {"007", "07"}, {"07", "7"}, {"000123", "12"}, {"012345", "1234"}, {"123456", "12345"}, {"0", ""}, {"", ""},
    };
    for (const auto& [typed, code] : cases)
        EXPECT_EQ(normaliseCode(QString::fromUtf8(typed)), QString::fromUtf8(code)) << typed;
}

namespace {

class LoginRulesTest : public testsupport::SuiteFixture {
protected:
    LoginRulesTest()
    {
        db::Transaction& tr = sgbd->transaction(data::Db::Fatura);
        db::Statement ins(tr, QStringLiteral("INSERT INTO USUARIOS (CODIGO, A_NOME, APELIDO, A_CPF, DEPTO, MATRICULA, SENHA, ATIVO, EXPIRA, HORAINICIO, HORAFIM)"
                                             " VALUES (:C, :N, :N, '00000000000', 1, :M, :S, 'S', :E, :HI, :HF)"));
        // One prepared statement is reused for every row. Only code, name, registration number,
        // expiry and window vary; everyone shares password, department 1 and active state S.
        auto add = [&](int code, const char* name, QVariant matricula, QVariant expira, QVariant start, QVariant end) {
            ins.setParam(QStringLiteral("C"), code);
            ins.setParam(QStringLiteral("N"), QString::fromUtf8(name));
            ins.setParam(QStringLiteral("M"), matricula);
            ins.setParam(QStringLiteral("S"), QStringLiteral("Segredo1"));
            ins.setParam(QStringLiteral("E"), expira);
            ins.setParam(QStringLiteral("HI"), start);
            ins.setParam(QStringLiteral("HF"), end);
            ins.execute();
        };
        // The window is stored as timestamps on one fixed day; only the time of day is meant, and
        // the cases below vary only that.
        const QDate d(2000, 1, 1);
        add(1, "Administrador", {}, QDateTime(QDate(2020, 1, 1), QTime(0, 0)), {}, {});
        add(7, "Ana", 4455, QDateTime(QDate(2027, 6, 1), QTime(0, 0)), QDateTime(d, QTime(7, 0)), QDateTime(d, QTime(19, 0)));
        add(8, "Rui", {}, {}, QDateTime(d, QTime(7, 0)), {});
        // Commits the seed rows while keeping the transaction usable for the statements the tests
        // run next.
        tr.commitRetaining();
        // Version text and local address are copied into the log rows that later tests read back.
        data::processValues().versionText = QStringLiteral("Bensat-1.0.0");
        data::processValues().localAddress = QStringLiteral("10.0.0.9");
    }

    data::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};
    LoginRules rules{*sgbd, prompter, clock};
};

} // namespace

TEST_F(LoginRulesTest, UsersAreFoundByCodeOrRegistrationNumber)
{
    // normaliseCode turns 007 into 07, which still finds user 7, and registration number 4455
    // finds the same user. Text that is not a plain code finds nobody. With CodeOnly the
    // registration number is not tried.
    EXPECT_EQ(rules.findUser(normaliseCode(QStringLiteral("007")))->codigo, 7);
    EXPECT_EQ(rules.findUser(QStringLiteral("4455"))->codigo, 7);
    EXPECT_FALSE(rules.findUser(QStringLiteral("99")).has_value());
    EXPECT_FALSE(rules.findUser(QStringLiteral("7 or 1=1")).has_value());
    EXPECT_FALSE(rules.findUser(QStringLiteral("4455"), UserLookup::CodeOnly).has_value());
    EXPECT_EQ(rules.findUser(QStringLiteral("7"), UserLookup::CodeOnly)->codigo, 7);
}

TEST_F(LoginRulesTest, DeactivatedUsersAreNotFoundByCodeNorByRegistrationNumber)
{
    db::Transaction& tr = sgbd->transaction(data::Db::Fatura);
    // ATIVO N hides a user from both lookups, while a NULL state counts as active.
    db::Statement::exec(tr, QStringLiteral("INSERT INTO USUARIOS (CODIGO, A_NOME, APELIDO, A_CPF, DEPTO, MATRICULA, SENHA, ATIVO)"
                                           " VALUES (9, 'Ze', 'ze', '0', 1, 5566, 'x', 'N')"));
    db::Statement::exec(tr, QStringLiteral("INSERT INTO USUARIOS (CODIGO, A_NOME, APELIDO, A_CPF, DEPTO, SENHA, ATIVO)"
                                           " VALUES (10, 'Bia', 'bia', '0', 1, 'x', NULL)"));
    EXPECT_FALSE(rules.findUser(QStringLiteral("9")).has_value());
    EXPECT_FALSE(rules.findUser(QStringLiteral("5566")).has_value());
    EXPECT_EQ(rules.findUser(QStringLiteral("10"))->codigo, 10); // no state at all is active

    // Their wrong passwords never reach the counter, so they are never blocked either.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(rules.attempt(LoginPath::Logar, QStringLiteral("9"), QStringLiteral("errada"), clock.now(), {}), AttemptResult::Stopped);
    EXPECT_EQ(rules.wrongCount(), 0);
    // Each attempt on the deactivated user stops at lookup with the not-found message, so the
    // counter stays at 0 and the row is not turned into B.
    EXPECT_EQ(prompter.texts(), QStringList(10, QStringLiteral("Usuário não Encontrado!")));
    EXPECT_EQ(testsupport::firstRow(tr, QStringLiteral("SELECT ATIVO FROM USUARIOS WHERE CODIGO = 9")), (QVariantList{QStringLiteral("N")}));
}

TEST_F(LoginRulesTest, ExpiryAndTimeWindowByVariant)
{
    struct Case {
        int user;
        QDateTime server;
        QTime workstation;
        CheckVariant variant;
        bool allowed;
        QStringList shown;
    };
    // The expiry check uses the server time passed in, the window check uses the workstation
    // clock; each case sets the two apart.
    const QDateTime today(QDate(2026, 12, 12), QTime(10, 0));
    // The texts differ per variant in wording, connective and contact (CPD, TI, administrator),
    // spelling slips included, so they must match byte for byte. Case three is a few days before
    // expiry: allowed, with a warning. Case four is the expiry instant itself: refused. User 8 has
    // no end time, so the window reports 00:00:00 and refuses at any hour.
    const Case cases[] = {
        {1, today, QTime(3, 0), CheckVariant::Logar, true, {}}, // the administrator: any hour, even expired
        {7, today, QTime(10, 0), CheckVariant::Logar, true, {}},
        {7, QDateTime(QDate(2027, 5, 29), QTime(9, 0)), QTime(10, 0), CheckVariant::Logar, true,
         {"Seu acesso expira em 01/06/2027. Qualquer dúvida: entre em contato com o Adminsitrador do Sistema"}},
        {7, QDateTime(QDate(2027, 6, 1), QTime(0, 0)), QTime(10, 0), CheckVariant::Enter, false,
         {"Seu acesso expirou. Entre em contato com o Administrador"}},
        {7, today, QTime(6, 59), CheckVariant::CodeField, false,
         {"Sua permissão de acesso inicia em 07:00:00. Qualquer dúvida: entre em contato com o CPD"}},
        {7, today, QTime(19, 30), CheckVariant::CodeField, false,
         {"Sua permissão de acesso terminou em 19:00:00. Qualquer dúvida: entre em contato com o CPD"}},
        {7, today, QTime(19, 30), CheckVariant::Enter, false,
         {"Sua permissão de acesso terminou as 19:00:00. Qualquer dúvida: entre em contato com o TI"}},
        {7, today, QTime(19, 30), CheckVariant::Logar, false,
         {"Sua permissão de acesso terminou as 19:00:00. Qualquer dúvida: entre em contato com com o Adminsitrador do Sistema"}},
        {8, today, QTime(10, 0), CheckVariant::PanelKey, false, // no end of window: shut all day
         {"Sua permissão de acesso terminou as 00:00:00. Qualquer dúvida: entre em contato com o CPD"}},
    };
    for (const Case& c : cases) {
        prompter.clear();
        // Only the time comes from the case; the day stays that of the fixture clock.
        clock.set(QDateTime(QDate(2026, 12, 12), c.workstation));
        const auto user = rules.findUser(QString::number(c.user));
        ASSERT_TRUE(user.has_value());
        EXPECT_EQ(rules.expiryAndWindow(*user, c.variant, c.server), c.allowed) << c.user << " " << c.workstation.toString().toStdString();
        EXPECT_EQ(prompter.texts(), c.shown);
    }
}

TEST_F(LoginRulesTest, TheTenthWrongPasswordBlocksAndLogsTheAttempt)
{
    const auto ana = rules.findUser(QStringLiteral("7"));
    // Round i shows 10 minus i remaining, 9 down to 1, and wrongPassword returns false. Nine
    // failures leave the user active.
    for (int i = 1; i <= 9; ++i) {
        prompter.clear();
        EXPECT_FALSE(rules.wrongPassword(*ana));
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Senha Invalida. restam %1 vezes").arg(10 - i)});
    }
    EXPECT_EQ(testsupport::firstRow(sgbd->transaction(data::Db::Fatura), QStringLiteral("SELECT ATIVO FROM USUARIOS WHERE CODIGO = 7")),
              (QVariantList{QStringLiteral("S")}));
    prompter.clear();
    EXPECT_TRUE(rules.wrongPassword(*ana));
    // On the tenth failure the block message comes before the last remaining-count message.
    EXPECT_EQ(prompter.texts(), (QStringList{"Senha Bloqueada. Entre em contato com com o Adminsitrador do Sistema", "Senha Invalida. restam 0 vezes"}));
    // A second connection sees the B state and the log row, so both were committed, not just
    // written in the fixture's transaction. The logged version gets a trailing asterisk and the
    // exit time stays null.
    db::Connection other = t.attach(suite, QStringLiteral("fatura"));
    db::Transaction tr(other);
    EXPECT_EQ(testsupport::firstRow(tr, QStringLiteral("SELECT ATIVO FROM USUARIOS WHERE CODIGO = 7")), (QVariantList{QStringLiteral("B")}));
    EXPECT_EQ(testsupport::firstRow(tr, QStringLiteral("SELECT USUARIO, SISTEMA, VERSAO, SAIDA FROM LOGUSUARIO")),
              (QVariantList{7, QStringLiteral("bensatonio"), QStringLiteral("Bensat-1.0.0*"), QVariant()}));
}

TEST_F(LoginRulesTest, EachSessionKeepsTheLogRowTheServerNumbered)
{
    data::Session first, second;
    rules.startSession(*rules.findUser(QStringLiteral("7")), first);
    rules.startSession(*rules.findUser(QStringLiteral("8")), second);
    EXPECT_TRUE(first.active);
    // Each session gets its own log index, and each log row keeps the user, the workstation
    // address and the version.
    EXPECT_NE(first.logIndex, second.logIndex);
    db::Transaction& tr = sgbd->transaction(data::Db::Fatura);
    EXPECT_EQ(testsupport::firstRow(tr, QStringLiteral("SELECT USUARIO, IP, VERSAO FROM LOGUSUARIO WHERE INDICE = %1").arg(first.logIndex)),
              (QVariantList{7, QStringLiteral("10.0.0.9"), QStringLiteral("Bensat-1.0.0")}));
    EXPECT_EQ(testsupport::firstRow(tr, QStringLiteral("SELECT USUARIO FROM LOGUSUARIO WHERE INDICE = %1").arg(second.logIndex)), (QVariantList{8}));
    // DATAENTRADA keeps only the clock's day, at midnight, not the 10:00 time.
    EXPECT_EQ(testsupport::firstRow(tr, QStringLiteral("SELECT IPLOCAL, DATAENTRADA FROM USUARIOS WHERE CODIGO = 7")),
              (QVariantList{QStringLiteral("10.0.0.9"), QDateTime(QDate(2026, 12, 12), QTime(0, 0))}));
}

TEST_F(LoginRulesTest, AttemptsByPath)
{
    db::Transaction& tr = sgbd->transaction(data::Db::Fatura);
    // USUARIOAD links user 7 to a domain account, so the Logar path can accept the domain password
    // too.
    db::Statement::exec(tr, QStringLiteral("UPDATE USUARIOS SET USUARIOAD = 'HOSP\\ana' WHERE CODIGO = 7"));
    db::Statement::exec(tr, QStringLiteral("INSERT INTO USUARIOS (CODIGO, A_NOME, APELIDO, A_CPF, DEPTO, SENHA, ATIVO, HORAINICIO, HORAFIM)"
                                           " VALUES (9, 'Ze', 'ze', '0', 1, 'x', 'N', '2000-01-01 00:00', '2000-01-01 23:59')"));
    db::Statement::exec(tr, QStringLiteral("INSERT INTO USUARIOS (CODIGO, A_NOME, APELIDO, A_CPF, DEPTO, SENHA, ATIVO, HORAINICIO, HORAFIM)"
                                           " VALUES (11, 'Leo', 'leo', '0', 1, 'y', 'B', '2000-01-01 00:00', '2000-01-01 23:59')"));
    tr.commitRetaining();
    // Accepts exactly one domain, user and password, so each case shows whether the domain check
    // was consulted.
    const DomainCheck domain = [](const QString& d, const QString& u, const QString& p) {
        return d == u"HOSP" && u == u"ana" && p == u"senhaDaRede";
    };
    struct Case {
        LoginPath path;
        const char* code;
        const char* password;
        AttemptResult result;
        QStringList shown;
    };
    const QStringList none;
    const QString blocked = QStringLiteral("Usuário Bloqueado. Você não tem mais acesso ao sistema");
    // Enter confirms only the exact code 7, not 007 or the registration number; Logar confirms all
    // three. A blank password never counts as wrong: Enter stops, PanelKey and Logar move focus to
    // the password field. The domain password confirms on Logar but counts as a wrong local
    // password on PanelKey. The blocked user is refused even with the right password, and on Logar
    // the message gets a trailing #.
    const Case cases[] = {
        {LoginPath::Enter, "007", "Segredo1", AttemptResult::Stopped, none}, // found, not confirmed
        {LoginPath::Logar, "007", "Segredo1", AttemptResult::Confirmed, none},
        {LoginPath::Enter, "7", "Segredo1", AttemptResult::Confirmed, none},
        {LoginPath::Enter, "4455", "Segredo1", AttemptResult::Stopped, none},
        {LoginPath::Logar, "4455", "Segredo1", AttemptResult::Confirmed, none},
        // Nothing typed is never a wrong password, on any path.
        {LoginPath::Enter, "7", "  ", AttemptResult::Stopped, none},
        {LoginPath::PanelKey, "7", "", AttemptResult::FocusPassword, none},
        {LoginPath::Logar, "7", "", AttemptResult::FocusPassword, none},
        {LoginPath::Logar, "7", "   ", AttemptResult::FocusPassword, none},
        {LoginPath::Logar, "7", "senhaDaRede", AttemptResult::Confirmed, none}, // the domain vouches
        {LoginPath::PanelKey, "7", "senhaDaRede", AttemptResult::Stopped, {"Senha Invalida. restam 9 vezes"}}, // no domain here
        {LoginPath::Logar, "9", "x", AttemptResult::Stopped, {"Usuário não Encontrado!"}}, // deactivated
        {LoginPath::Logar, "99", "x", AttemptResult::Stopped, {"Usuário não Encontrado!"}},
        // A blocked user with the right password is refused on every path.
        {LoginPath::Enter, "11", "y", AttemptResult::Stopped, {blocked}},
        {LoginPath::Logar, "11", "y", AttemptResult::Stopped, {blocked + u'#'}},
        {LoginPath::PanelKey, "11", "y", AttemptResult::Stopped, {blocked}},
    };
    for (const Case& c : cases) {
        prompter.clear();
        // A new LoginRules per case starts the wrong-password count at zero, so counts from one
        // case cannot block the next.
        LoginRules fresh(*sgbd, prompter, clock);
        bool company = false;
        EXPECT_EQ(fresh.attempt(c.path, QString::fromUtf8(c.code), QString::fromUtf8(c.password), clock.now(), domain, &company),
                  c.result)
            << c.code << " " << c.password;
        EXPECT_EQ(prompter.texts(), c.shown) << c.code << " " << c.password;
        // The company flag is set on every path except Logar.
        EXPECT_EQ(company, c.path != LoginPath::Logar);
        // Every wrong password shows exactly one remaining-count message, so the counter equals
        // the number of those texts.
        EXPECT_EQ(fresh.wrongCount(), c.shown.filter(QStringLiteral("Senha Invalida")).size()) << c.code << " " << c.password;
    }
    // Out of the window with Enter: the program ends.
    clock.set(QDateTime(QDate(2026, 12, 12), QTime(19, 30)));
    prompter.clear();
    // At 19:30 the window is closed, and on the Enter path that ends the program instead of just
    // stopping the attempt.
    EXPECT_EQ(rules.attempt(LoginPath::Enter, QStringLiteral("7"), QStringLiteral("Segredo1"), clock.now(), domain), AttemptResult::EndProgram);
    EXPECT_EQ(prompter.texts(), (QStringList{"Sua permissão de acesso terminou as 19:00:00. Qualquer dúvida: entre em contato com o TI"}));
}

TEST_F(LoginRulesTest, SessionRemindersBirthdaysAndTheOneTimeMessage)
{
    db::Transaction& tr = sgbd->transaction(data::Db::Fatura);
    db::Statement::exec(tr, QStringLiteral("INSERT INTO DEPTO (DEPTO, NOME) VALUES (1, 'TI')"));
    // INFORME2 S shows OBSERVACAO as the user message. BARRAPROG N makes sessionReminders return
    // false.
    db::Statement::exec(tr, QStringLiteral("UPDATE USUARIOS SET INFORME2 = 'S', OBSERVACAO = 'Trocar a senha hoje', BARRAPROG = 'N' WHERE CODIGO = 7"));
    // Both users share the clock's day and month as birthday, so both are listed with their
    // department name. Lines are joined by carriage returns, the list itself ending in one.
    db::Statement::exec(tr, QStringLiteral("UPDATE USUARIOS SET NASCIMENTO = '1990-12-12' WHERE CODIGO IN (7, 8)"));
    // Ana has an unread message; Rui read his.
    db::Statement::exec(tr, QStringLiteral("INSERT INTO CARTA (INDICE, DE, PARA, ASSUNTO, LIDA) VALUES (1, 8, 7, 'Inventário', NULL)"));
    db::Statement::exec(tr, QStringLiteral("INSERT INTO CARTA (INDICE, DE, PARA, ASSUNTO, LIDA) VALUES (2, 7, 8, 'Resposta', 'S')"));
    tr.commitRetaining();
    // Called when the user has unread mail, a null or N read mark counting as unread; its text
    // shows where in the order the notice falls.
    const auto mailNotice = [this] { prompter.information(QStringLiteral("(caixa de entrada)")); };
    EXPECT_FALSE(rules.sessionReminders(7, mailNotice)); // no shortcut bar for this user
    EXPECT_EQ(prompter.texts(), (QStringList{"Lembrete! Aniversariantes na data de hoje!\rUsuários do Sistema:\rAna\rDepartamento: TI\rRui\rDepartamento: TI\r",
                                             "(caixa de entrada)", "Mensagem ao Usuário\r\rTrocar a senha hoje"}));
    prompter.clear();
    db::Statement::exec(tr, QStringLiteral("UPDATE USUARIOS SET INFORME2 = 'N' WHERE CODIGO = 7"));
    db::Statement::exec(tr, QStringLiteral("UPDATE CARTA SET LIDA = 'N' WHERE INDICE = 1"));
    EXPECT_FALSE(rules.sessionReminders(7, mailNotice));
    // On this second call for user 7 the birthday list is not shown again, only the unread-mail
    // notice.
    EXPECT_EQ(prompter.texts(), QStringList{"(caixa de entrada)"}); // still unread; the one-time message was shown once
    prompter.clear();
    // User 8 has no unread mail and no user message, so nothing is shown, and the call returns
    // true.
    EXPECT_TRUE(rules.sessionReminders(8, mailNotice));
    EXPECT_TRUE(prompter.texts().isEmpty());
    db::Statement::exec(tr, QStringLiteral("UPDATE CARTA SET LIDA = 'S' WHERE INDICE = 1"));
    EXPECT_FALSE(rules.hasUnreadMail(7));
}
