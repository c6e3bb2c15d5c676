/*
 * Drives the acesso::TSenha login dialog with real key presses and mouse clicks against a suite
 * database that has extra users. Each test checks the messages the fixture's prompter collects,
 * where the focus lands, the dialog's result and the user it accepts. The constructor gives the
 * administrator a known password and adds an expiring user, a blocked user and a deactivated user,
 * which the cases rely on. open() builds a fresh dialog with a fixed clock and a chosen
 * fingerprint reader. Keys and text always go to the focused widget, so every test depends on the
 * dialog's focus order: code field, name list, password, then the Logar, Limpar Senha and Sair
 * panels.
 */
#include "ScriptedReader.h"
#include "support/SuiteFixture.h"
#include "support/Typing.h"

#include <access/FingerprintReader.h>
#include <access/TSenha.h>
#include <data/Clock.h>
#include <data/IniFile.h>
#include <db/Statement.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

namespace {

// This is the refusal a blocked user gets when trying to log in, with a password or a finger. It
// differs from "Cadastro de usuário Bloqueado!", which is shown when the code field is left. The
// fingerprint case expects it with a trailing '#'.
const QString kBlocked = QStringLiteral("Usuário Bloqueado. Você não tem mais acesso ao sistema");

class TSenhaTest : public testsupport::SuiteFixture {
protected:
    TSenhaTest() : SuiteFixture(true)
    {
        // All setup runs in the fixture's Fatura transaction. commitRetaining at the end commits
        // the rows and keeps the transaction usable, so tests can add more statements through it.
        db::Transaction& tr = sgbd->transaction(data::Db::Fatura);
        // Code 1 gets a known password so tests can log in as the administrator with "Adm1nistra".
        db::Statement::exec(tr, QStringLiteral("UPDATE USUARIOS SET SENHA = 'Adm1nistra' WHERE CODIGO = 1"));
        // Codes and registration numbers that the demo users do not use. Zélia's access ends in three days.
        addUser(20, "ZÉLIA EXPIRANDO", 7777, "Zelia20", "S", QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
        // The empty QVariant leaves this user without a registration number, so only code 21 or
        // the name list reaches him.
        addUser(21, "ZACARIAS BLOQUEADO", {}, "Bloq21", "B");
        // ATIVO 'N' makes the dialog answer "Usuário não Encontrado!" for code 22 and for
        // registration number 8888. That is the same answer a code that does not exist gets.
        addUser(22, "DÉBORA DESATIVADA", 8888, "Desat22", "N");
        tr.commitRetaining();
    }

    // Inserts one user through the shared transaction without committing, so the caller must
    // commit. ativo is 'S', 'B' or 'N' as the cases use it. HORAINICIO and HORAFIM run from 00:00
    // to 23:59:59 of a fixed day, so the clock's 10:00 falls inside them.
    void addUser(int code, const char* name, const QVariant& matricula, const char* senha, const char* ativo, const QVariant& expira = {})
    {
        const QDate d(2000, 1, 1);
        db::Statement::exec(sgbd->transaction(data::Db::Fatura),
                            QStringLiteral("INSERT INTO USUARIOS (CODIGO, A_NOME, APELIDO, A_CPF, DEPTO, MATRICULA, SENHA, ATIVO, EXPIRA, HORAINICIO, HORAFIM)"
                                           " VALUES (:C, :N, 'x', '0', 1, :M, :S, :A, :E, :HI, :HF)"),
                            {{QStringLiteral("C"), code},
                             {QStringLiteral("N"), QString::fromUtf8(name)},
                             {QStringLiteral("M"), matricula},
                             {QStringLiteral("S"), QString::fromUtf8(senha)},
                             {QStringLiteral("A"), QString::fromUtf8(ativo)},
                             {QStringLiteral("E"), expira},
                             {QStringLiteral("HI"), QDateTime(d, QTime(0, 0))},
                             {QStringLiteral("HF"), QDateTime(d, QTime(23, 59, 59))}});
    }

    // The window as the main window shows it: active, the focus where the window puts it.
    acesso::TSenha& open(acesso::FingerprintReader& withReader)
    {
        // Assigning to login destroys the previous case's dialog once the new one exists. The
        // lambda hands the dialog the fixed clock's time, so expiry messages never depend on the
        // machine's date.
        login = std::make_unique<acesso::TSenha>(*sgbd, prompter, clock, withReader, acesso::DomainCheck{}, [this] { return clock.now(); });
        login->show();
        // QApplication::focusWidget() only reports a widget of the active window. Without this,
        // press and type would have no target.
        QApplication::setActiveWindow(login.get());
        return *login;
    }
    // With NoFingerprintReader the fingerprint button only reports that no reader is found (see
    // TheMissingReaderIsSaid).
    acesso::TSenha& open() { return open(noReader); }

    template <class W = QWidget>
    W* child(const char* name) const
    {
        // Looks the widget up by objectName. EXPECT rather than ASSERT records the missing name
        // and lets the caller go on with a null pointer.
        W* w = login->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QString focused()
    {
        // An empty name when nothing has focus makes focus comparisons fail instead of
        // dereferencing null.
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
    // Keys and typing reach whatever has the focus, as on the keyboard.
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    static void type(const QString& text) { testsupport::typeText(QApplication::focusWidget(), text); }
    // A mouse click on a panel, unlike a key on it, leaves the keyboard focus where it was, as
    // ClickingLogarLeavesTheFocusWhereItWas checks.
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }

    // Set three days before user 20's EXPIRA, so her expiry warning appears on every run.
    data::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};
    acesso::NoFingerprintReader noReader;
    // Owns the dialog. The fingerprint test resets it before its ScriptedReader goes out of scope,
    // because the dialog only borrows the reader.
    std::unique_ptr<acesso::TSenha> login;
};

} // namespace

TEST_F(TSenhaTest, TheAdministratorLogsInWithLogarAndAWrongPasswordIsCounted)
{
    open();
    // Centred on the screen, whatever the window behind it.
    EXPECT_LE((login->frameGeometry().center() - login->screen()->availableGeometry().center()).manhattanLength(), 2);
    ASSERT_EQ(focused(), u"w_Codigo");
    type(QStringLiteral("1"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), u"Password");
    type(QStringLiteral("errada"));
    click("PanelLogar");
    // Each wrong password lowers the count of tries left by one. The field is emptied and keeps
    // the focus for the next try.
    EXPECT_EQ(prompter.texts(), (QStringList{"Senha Invalida. restam 9 vezes"}));
    EXPECT_TRUE(child<QLineEdit>("Password")->text().isEmpty());
    EXPECT_EQ(focused(), u"Password");
    EXPECT_EQ(login->result(), 0);

    type(QStringLiteral("Adm1nistra"));
    click("PanelLogar");
    EXPECT_EQ(login->result(), QDialog::Accepted);
    ASSERT_TRUE(login->user().has_value());
    EXPECT_EQ(login->user()->codigo, 1);
}

TEST_F(TSenhaTest, EnterInTheCodeFieldChecksTheCodeOnce)
{
    // typed goes into the code field; shown is every message expected after Enter and two Tabs.
    struct Case {
        const char* typed;
        QStringList shown;
        const char* focus; // after Enter
    };
    const QString expiring = QStringLiteral("Seu acesso expira em 15/12/2026. Qualquer dúvida: entre em contato com o CPD");
    const QString notFound = QStringLiteral("Usuário não Encontrado!");
    // A code and a registration number reach the same user, so 20 and 7777 both give user 20's
    // expiry warning and move to the password. Blocked, deactivated and unknown entries keep the
    // focus in the code field.
    const Case cases[] = {
        {"20", {expiring}, "Password"},
        {"7777", {expiring}, "Password"}, // her registration number
        {"21", {"Cadastro de usuário Bloqueado!"}, "w_Codigo"},
        {"22", {notFound}, "w_Codigo"}, // deactivated
        {"8888", {notFound}, "w_Codigo"}, // a deactivated user's registration number
        {"999", {notFound}, "w_Codigo"},
    };
    for (const Case& c : cases) {
        // Clearing before each open() makes each case count only its own messages.
        prompter.clear();
        open();
        type(QString::fromLatin1(c.typed));
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), QString::fromLatin1(c.focus)) << c.typed;
        // Moving on without changing the code does not check it again.
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        // Only the message from Enter is expected. This holds even when Enter kept the focus in
        // the code field and the first Tab then left it unchanged.
        EXPECT_EQ(prompter.texts(), c.shown) << c.typed;
        EXPECT_EQ(login->result(), 0) << c.typed;
    }
    // A changed code is checked again.
    prompter.clear();
    open();
    type(QStringLiteral("999"));
    press(Qt::Key_Return);
    // Backspace turns 999 into 99, a changed and still unknown code, so the second Enter checks it
    // again and the message appears twice.
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    EXPECT_EQ(prompter.texts(), (QStringList{notFound, notFound}));

    // A password typed first, then an unknown code and "Logar" clicked: said once.
    prompter.clear();
    open();
    // The focus is set directly so the password is typed before any code. The code field is then
    // left by the click, not by a key.
    child<QLineEdit>("Password")->setFocus();
    type(QStringLiteral("qualquer"));
    child<QLineEdit>("w_Codigo")->setFocus();
    type(QStringLiteral("999"));
    click("PanelLogar");
    press(Qt::Key_Tab);
    // The click reports the unknown code once; the later Tab out of the unchanged field does not
    // repeat it.
    EXPECT_EQ(prompter.texts(), QStringList{notFound});
    EXPECT_EQ(login->result(), 0);
}

TEST_F(TSenhaTest, NothingTypedIsNeverAWrongPassword)
{
    open();
    type(QStringLiteral("20"));
    // The click leaves the focus in the code field: the password is asked for, and leaving
    // the code field checks it.
    click("PanelLogar");
    // Logar with an empty password sends the focus to the password field. Leaving the code field
    // checks code 20, whose expiry warning is the only message; the empty password is not counted
    // as a wrong try.
    EXPECT_EQ(focused(), u"Password");
    EXPECT_EQ(prompter.texts(), (QStringList{"Seu acesso expira em 15/12/2026. Qualquer dúvida: entre em contato com o CPD"}));
    prompter.clear();
    // Nor with the focus elsewhere, nor blanks, nor on the focused panel.
    click("PanelLogar");
    // Three blanks count as nothing typed, like the empty field before them.
    type(QStringLiteral("   "));
    click("PanelLogar");
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), u"PanelLogar");
    // Space on the focused Logar panel behaves like the click: no message, and the focus goes back
    // to the password.
    press(Qt::Key_Space);
    EXPECT_EQ(focused(), u"Password");
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(login->result(), 0);

    // Limpar Senha removes the three blanks, so the real password goes into an empty field.
    click("PanelLimparSenha");
    type(QStringLiteral("Zelia20"));
    click("PanelLogar");
    // The warning shown on a successful login has a different ending from the one shown when the
    // code field is left. Each text is expected as the dialog writes it.
    EXPECT_EQ(prompter.texts(), (QStringList{"Seu acesso expira em 15/12/2026. Qualquer dúvida: entre em contato com o Adminsitrador do Sistema"}));
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(login->user()->codigo, 20);
}

TEST_F(TSenhaTest, ClickingLogarLeavesTheFocusWhereItWas)
{
    // The password first, then the code: the click logs in without a code check in between.
    open();
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), u"Password");
    type(QStringLiteral("Zelia20"));
    // Shift+Tab twice walks back from the password, past the name list, to the code field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), u"w_Codigo");
    type(QStringLiteral("20"));
    click("PanelLogar");
    // Only the login warning appears: no code check runs between typing the code and the click.
    EXPECT_EQ(prompter.texts(), (QStringList{"Seu acesso expira em 15/12/2026. Qualquer dúvida: entre em contato com o Adminsitrador do Sistema"}));
    EXPECT_EQ(login->result(), QDialog::Accepted);
}

TEST_F(TSenhaTest, KeysOnThePanelsAndEsc)
{
    enum class Outcome { Confirmed, Cancelled, PasswordCleared };
    struct Case {
        int tabs; // from the password field: 1 "Logar", 2 "Limpar Senha", 3 "Sair do Sistema"
        Qt::Key key;
        Outcome outcome;
    };
    // Space and Return act alike on each panel. Esc cancels both from the password field and from
    // a panel.
    const Case cases[] = {
        {1, Qt::Key_Space, Outcome::Confirmed},      {1, Qt::Key_Return, Outcome::Confirmed},
        {2, Qt::Key_Space, Outcome::PasswordCleared}, {2, Qt::Key_Return, Outcome::PasswordCleared},
        {3, Qt::Key_Space, Outcome::Cancelled},       {0, Qt::Key_Escape, Outcome::Cancelled},
        {2, Qt::Key_Escape, Outcome::Cancelled},
    };
    // Indexed by the number of Tabs from the password field, so panels[c.tabs] names where the
    // focus must be before the key.
    const char* panels[] = {"Password", "PanelLogar", "PanelLimparSenha", "PanelSair"};
    for (const Case& c : cases) {
        open();
        type(QStringLiteral("1"));
        // Enter on code 1 moves the focus to the password without a message, which the empty check
        // after the loop relies on.
        press(Qt::Key_Return);
        type(QStringLiteral("Adm1nistra"));
        for (int i = 0; i < c.tabs; ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(focused(), QString::fromLatin1(panels[c.tabs]));
        press(c.key);
        // Maps each outcome to the result() the dialog must report: Accepted for a login, Rejected
        // for a cancel, and 0 for the clearing panel, which keeps the dialog open.
        const int expected = c.outcome == Outcome::Confirmed ? QDialog::Accepted : c.outcome == Outcome::Cancelled ? QDialog::Rejected : 0;
        EXPECT_EQ(login->result(), expected) << c.tabs << " " << c.key;
        EXPECT_EQ(child<QLineEdit>("Password")->text().isEmpty(), c.outcome == Outcome::PasswordCleared) << c.tabs << " " << c.key;
        // No outcome here, cancelling included, asks to end the program.
        EXPECT_FALSE(login->endProgram());
    }
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(TSenhaTest, LimparSenhaClickedClearsAndFocusesThePassword)
{
    open();
    type(QStringLiteral("1"));
    press(Qt::Key_Return);
    type(QStringLiteral("meia-senha"));
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), u"PanelLogar");
    // Clicking Limpar Senha while the Logar panel has the focus moves the focus into the emptied
    // password field.
    click("PanelLimparSenha");
    EXPECT_TRUE(child<QLineEdit>("Password")->text().isEmpty());
    EXPECT_EQ(focused(), u"Password");
    click("PanelSair");
    EXPECT_EQ(login->result(), QDialog::Rejected);
}

TEST_F(TSenhaTest, ABlockedUserChosenInTheNameListIsRefusedOnThePanelKey)
{
    open();
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), u"DBLookupComboBox1");
    // Typing Z in the name list selects code 21. The choice fills the code field, checks the code
    // at once and puts the focus back there.
    type(QStringLiteral("Z")); // ZACARIAS BLOQUEADO
    EXPECT_EQ(child<QLineEdit>("w_Codigo")->text(), u"21");
    EXPECT_EQ(prompter.texts(), (QStringList{"Cadastro de usuário Bloqueado!"}));
    EXPECT_EQ(focused(), u"w_Codigo");

    // Two Tabs from the code field pass the name list and reach the password.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), u"Password");
    type(QStringLiteral("Bloq21")); // his own password
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), u"PanelLogar");
    // The blocked user's correct password still fails. Space on Logar adds the login refusal after
    // the earlier message, and no user is set.
    press(Qt::Key_Space);
    EXPECT_EQ(prompter.texts(), (QStringList{"Cadastro de usuário Bloqueado!", kBlocked}));
    EXPECT_EQ(login->result(), 0);
    EXPECT_FALSE(login->user().has_value());
}

TEST_F(TSenhaTest, AFingerLogsInOnlyTheUserWhoseTemplateItIs)
{
    // A finger stored for a code that some other user has as registration number.
    addUser(30, "TADEU DESATIVADO", {}, "s30", "N");
    // Users 40, 41 and 42 have registration numbers 31, 30 and 32. Any match of a template by
    // registration number would therefore log in the wrong person.
    addUser(31, "URSULA", {}, "s31", "S");
    addUser(40, "VALTER", 31, "s40", "S");
    addUser(41, "WAGNER", 30, "s41", "S");
    addUser(42, "XAVIER", 32, "s42", "S");
    db::Transaction& tr = sgbd->transaction(data::Db::Fatura);
    int index = 0;
    // One template per code, INDICE 1 to 4. Each template text is "dedo-" plus the code, and
    // ScriptedReader.sameFinger compares that text with the capture for equality.
    for (int code : {30, 31, 21, 32}) // 32: a user since deleted
        db::Statement::exec(tr, QStringLiteral("INSERT INTO USUARIOS_DIGITAL (INDICE, CODIGO, USERID, FINGERID, SAMPLENUMBER, TEXTENCODEFIR)"
                                               " VALUES (:I, :C, :U, '1', '1', :F)"),
                            {{QStringLiteral("I"), ++index},
                             {QStringLiteral("C"), code},
                             {QStringLiteral("U"), QString::number(code)},
                             {QStringLiteral("F"), QStringLiteral("dedo-%1").arg(code)}});
    tr.commitRetaining();

    struct Case {
        const char* finger;
        int loggedIn; // 0: nobody
        QStringList shown;
    };
    const QString unknown = QStringLiteral("Digital de Usuário não identificada!");
    // Only a template whose code belongs to an active user logs in. A deactivated or deleted owner
    // gives "não identificada" even though another user carries that number as registration. A
    // blocked owner gets the blocked refusal.
    const Case cases[] = {
        {"dedo-31", 31, {}},
        {"dedo-30", 0, {unknown}}, // deactivated; Wagner's registration number is 30
        {"dedo-32", 0, {unknown}}, // no such user any more; Xavier's registration number is 32
        {"dedo-21", 0, {kBlocked + u'#'}},
    };
    for (const Case& c : cases) {
        prompter.clear();
        // A new reader per case. login.reset() at the end of the loop destroys the dialog before
        // the reader it borrows.
        testsupport::ScriptedReader reader;
        reader.fingers = {QString::fromLatin1(c.finger)};
        open(reader);
        // The click takes the one scripted capture and looks it up among the stored templates.
        click("sbDigital");
        EXPECT_EQ(prompter.texts(), c.shown) << c.finger;
        EXPECT_EQ(login->result(), c.loggedIn ? QDialog::Accepted : 0) << c.finger;
        EXPECT_EQ(login->user() ? login->user()->codigo : 0, c.loggedIn) << c.finger;
        login.reset();
    }
    // Scroll Lock reads the finger as well.
    testsupport::ScriptedReader reader;
    reader.fingers = {QStringLiteral("dedo-31")};
    open(reader);
    // Scroll Lock reads the finger as the button does.
    press(Qt::Key_ScrollLock);
    ASSERT_TRUE(login->user().has_value());
    EXPECT_EQ(login->user()->codigo, 31);
}

TEST_F(TSenhaTest, PrefillHidesTheShortcutBarForUsersWhoKeepItHidden)
{
    // Only user 20 is set to keep the shortcut bar hidden; user 1 keeps its seeded value.
    db::Statement::exec(sgbd->transaction(data::Db::Fatura), QStringLiteral("UPDATE USUARIOS SET BARRAPROG = 'N' WHERE CODIGO = 20"));
    struct Case {
        const char* code;
        int hidden;
    };
    const Case cases[] = {{"20", 1}, {"1", 0}};
    for (const Case& c : cases) {
        data::IniFile ini;
        // Each case loads its own ini from the executable's folder and sets [main] usuario to the
        // case's code before prefill reads it.
        ini.load(exeDir.filePath(QStringLiteral("user-%1.ini").arg(QString::fromLatin1(c.code))));
        ini.setValue(QStringLiteral("main"), QStringLiteral("usuario"), QString::fromLatin1(c.code));
        prompter.clear();
        open();
        // The spy is attached after open(), so it counts only signals raised by prefill.
        QSignalSpy hidden(login.get(), &acesso::TSenha::shortcutBarHidden);
        login->prefill(ini, QStringLiteral("ninguem"));
        EXPECT_EQ(hidden.count(), c.hidden) << c.code;
        EXPECT_EQ(focused(), u"Password");
        // For user 20 both counts are 1: one hidden-bar signal and one expiry warning. For user 1
        // both are 0.
        EXPECT_EQ(prompter.texts().size(), c.hidden); // Zélia's expiry warning, once
    }
}

TEST_F(TSenhaTest, TheMissingReaderIsSaid)
{
    open();
    // With NoFingerprintReader the button reports the missing reader instead of capturing.
    click("sbDigital");
    EXPECT_EQ(prompter.texts(), (QStringList{"Nenhum leitor biométrico encontrado neste computador"}));
    click("PanelSair");
    EXPECT_EQ(login->result(), QDialog::Rejected);
    EXPECT_FALSE(login->endProgram());
}
