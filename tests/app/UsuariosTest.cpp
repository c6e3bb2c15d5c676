// "Cadastro de Usuários" as the administrator meets it: opened with Ctrl+U inside the main
// window, typed into with key events, checked against the rows and against the login.
#include "access/ScriptedReader.h"
#include "support/GridTyping.h"
#include "support/MainWindowFixture.h"
#include "support/Typing.h"

#include <access/LoginRules.h>
#include <access/TCad_Usuario.h>
#include <db/Statement.h>
#include <data/ProcessValues.h>
#include <data/TextHelpers.h>
#include <lookups/TConsulta.h>
#include <ui/UrlOpener.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using acesso::TCad_Usuario;

TEST(UsuarioPasswordRules, StrengthAndSaveRulesOfTheTypedText)
{
    // Each case pairs the text as typed with the label ForcaSenha gives it and the refusal
    // passwordRuleBroken gives its trimmed form; an empty refusal means the text can be saved.
    struct Case {
        const char* typed;
        const char* label;
        const char* refusal; // empty: may be saved
    } cases[] = {
        {"", "Fraca", "Senha deve possuir no mínimo um núumero"},
        {"abcdef", "Fraca", "Senha deve possuir no mínimo um núumero"},
        {"abcdefgh", "Fraca", "Senha deve possuir no mínimo um núumero"},
        {"12345678", "Regular", "Senha deve possuir no mínimo uma letra"},
        {"abc1234", "Regular", "Senha deve possuir no mínimo 8 digitos"},
        {"abcdefg1", "Regular", ""},
        {"Abcdefg1", "Boa", ""},
        {"Abcdef1@", "Ótima", ""},
        // The rules judge what is stored: blanks around the text do not count.
        {" abc1234 ", "Regular", "Senha deve possuir no mínimo 8 digitos"},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(acesso::ForcaSenha(typed), QString::fromUtf8(c.label)) << c.typed;
        // ForcaSenha sees the raw text and passwordRuleBroken the trimmed one. So " abc1234 " is
        // judged on its 7 characters and refused for length.
        EXPECT_EQ(acesso::passwordRuleBroken(typed.trimmed()), QString::fromUtf8(c.refusal)) << c.typed;
    }
}

class UsuariosTest : public testsupport::MainWindowFixture {
protected:
    // Runs the main window's &Usuários command and returns the TCad_Usuario in front. The EXPECT
    // only records a failure, so each test checks for null with ASSERT_NE before using the form.
    TCad_Usuario* open()
    {
        command(QStringLiteral("&Usuários"));
        auto* w = front<TCad_Usuario>();
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Uses EXPECT instead of ASSERT because gtest's ASSERT macros cannot be used in a function
    // that returns a value. A missing widget is reported by name, and null is returned.
    template <class W>
    static W* child(QWidget* form, const char* name)
    {
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(QWidget* form, const char* button) { QTest::mouseClick(child<QAbstractButton>(form, button), Qt::LeftButton); }
    // Clicks the centre of the tab on the tab bar, as a user would. A failed ASSERT here only
    // returns from this helper, not from the calling test.
    static void showTab(QWidget* form, int index)
    {
        QTabBar* bar = child<QTabWidget>(form, "PageControl")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(bar->currentIndex(), index);
    }
    // While the search window is up: Down arrows in its box from the first row, then OK.
    static void pickInSearch(TCad_Usuario* w, int downs)
    {
        // Called just before the key that opens the search. The zero-delay timer queues the steps
        // so that they run from the event loop while the search is up.
        QTimer::singleShot(0, w, [w, downs] {
            auto* box = child<QLineEdit>(&w->consulta(), "w_Busca");
            for (int i = 0; i < downs; ++i)
                QTest::keyClick(box, Qt::Key_Down);
            QTest::mouseClick(child<QPushButton>(&w->consulta(), "BotaoOk"), Qt::LeftButton);
        });
    }
    // Selecting first makes the typing replace the old text. The closing Tab moves focus out of
    // the box, so any check made on leaving it runs; the birth-date test depends on that to get
    // its message.
    static void type(QWidget* form, const char* name, const QString& text)
    {
        auto* e = child<QLineEdit>(form, name);
        e->setFocus();
        e->selectAll();
        testsupport::typeText(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // F6 asks for a code through the prompter, which answers with the number queued here. The
    // assert confirms that this user is now shown.
    void goTo(TCad_Usuario* w, int code)
    {
        prompter.type(QString::number(code));
        QTest::keyClick(w, Qt::Key_F6);
        ASSERT_EQ(w->usuario().currentCode(), code);
    }
    // Reads through a new attachment and transaction, so it sees only what has been committed, not
    // the form's pending edit. No row gives an invalid QVariant, which the delete and link checks
    // test for.
    QVariant row(const QString& sql)
    {
        db::Connection c = t.attach(suite, QStringLiteral("fatura"));
        db::Transaction tr(c);
        db::Statement st(tr, sql);
        st.open();
        return st.fetch() ? st.value(0) : QVariant();
    }
    // Writes and commits in an attachment of its own, as another workstation would.
    void elsewhere(const QString& sql)
    {
        db::Connection c = t.attach(suite, QStringLiteral("fatura"));
        db::Transaction tr(c);
        db::Statement::exec(tr, sql);
        tr.commit();
    }
    // The login gets a prompter of its own, so its messages never reach the form's prompter texts.
    // It uses the Logar path, the real clock, and a callback that returns false.
    acesso::AttemptResult login(int code, const QString& password)
    {
        testsupport::ScriptedPrompter quiet;
        acesso::LoginRules rules(*sgbd, quiet, data::Clock::current());
        return rules.attempt(acesso::LoginPath::Logar, QString::number(code), password, QDateTime::currentDateTime(),
                             [](const QString&, const QString&, const QString&) { return false; });
    }
};

TEST_F(UsuariosTest, ANewUserKeepsHisOwnPasswordWhileAnotherWorkstationAddsAUser)
{
    TCad_Usuario* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->usuario().currentCode(), 1); // opens on the logged-in user
    click(w, "Incluir");
    EXPECT_EQ(child<QLabel>(w, "Estado")->text(), QStringLiteral("Incluindo..."));
    // The code shown on Incluir is only a forecast. It is read before another workstation inserts
    // a user under that same code.
    const int forecast = w->usuario().currentCode();
    // A new record starts with an expiry 1000 days ahead; after saving with a password it is 180
    // days ahead.
    EXPECT_EQ(w->usuario().dataset().field(QStringLiteral("EXPIRA")).asDate(), QDate::currentDate().addDays(1000));
    type(w, "w_CPF", QStringLiteral("52998224725"));
    type(w, "w_Nome", QStringLiteral("joana d'arc"));
    type(w, "w_Apelido", QStringLiteral("Joana"));
    auto* depto = child<QComboBox>(w, "w_Depto");
    depto->setFocus();
    QTest::keyClick(depto, Qt::Key_Down);
    auto* senha = child<QLineEdit>(w, "w_Senha");
    senha->setFocus();
    // The blanks around the typed password are not stored: the saved value is the trimmed text.
    testsupport::typeText(senha, QStringLiteral(" D'Arc2026 "));
    EXPECT_EQ(child<QLabel>(w, "LBS")->text(), QStringLiteral("Boa")); // the apostrophe is not among the special characters

    // Another workstation takes the forecast number meanwhile.
    elsewhere(QStringLiteral("INSERT INTO USUARIOS (CODIGO, APELIDO, A_CPF, DEPTO, SENHA) VALUES (%1, 'Outro', '11144477735', 1, 'outra-senha1')")
                  .arg(forecast));
    click(w, "Confirmar");
    ASSERT_EQ(child<QLabel>(w, "Estado")->text(), QStringLiteral("Navegando...")) << prompter.texts().join(u'|').toStdString();
    const int code = w->usuario().currentCode();
    // Saving took a code other than the forecast, so the other workstation's user and its password
    // are left as they were.
    EXPECT_NE(code, forecast);
    EXPECT_EQ(row(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = %1").arg(code)).toString(), QStringLiteral("D'Arc2026"));
    EXPECT_EQ(row(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = %1").arg(forecast)).toString(), QStringLiteral("outra-senha1"));
    // The name is stored in upper case.
    EXPECT_EQ(row(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = %1").arg(code)).toString(), QStringLiteral("JOANA D'ARC"));
    EXPECT_EQ(row(QStringLiteral("SELECT EXPIRA FROM USUARIOS WHERE CODIGO = %1").arg(code)).toDateTime().date(), QDate::currentDate().addDays(180));
    // The stored password is accepted by the same login rules the program uses.
    EXPECT_EQ(login(code, QStringLiteral("D'Arc2026")), acesso::AttemptResult::Confirmed);
}

TEST_F(UsuariosTest, APasswordChangeFollowsTheRulesAndAnUntouchedBoxLeavesThePasswordAlone)
{
    TCad_Usuario* w = open();
    ASSERT_NE(w, nullptr);
    goTo(w, 2);
    // EXPIRA is read before the edit so it can be compared after it; a save that does not touch
    // the password must leave it unchanged.
    const QVariant expira = row(QStringLiteral("SELECT EXPIRA FROM USUARIOS WHERE CODIGO = 2"));
    // Untouched: no rule, nothing of the password changes.
    click(w, "Alterar");
    type(w, "w_Apelido", QStringLiteral("Mari"));
    click(w, "Confirmar");
    EXPECT_EQ(row(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = 2")).toString(), QStringLiteral("Demo@2026"));
    EXPECT_EQ(row(QStringLiteral("SELECT EXPIRA FROM USUARIOS WHERE CODIGO = 2")), expira);

    struct Case {
        const char* typed;
        const char* refusal;
    } cases[] = {{"abcdefgh", "Senha deve possuir no mínimo um núumero"},
                 {" abc1234 ", "Senha deve possuir no mínimo 8 digitos"},
                 {"Demo@2026", "Senha deve ser diferente da antiga"}};
    // Each refused password is reported once, and the form stays in Editando.... A Yes to the
    // question asked on NaoConfirmar drops the edit before the next case.
    for (const Case& c : cases) {
        prompter.clear();
        click(w, "Alterar");
        auto* senha = child<QLineEdit>(w, "w_Senha");
        senha->setFocus();
        senha->selectAll();
        testsupport::typeText(senha, QString::fromUtf8(c.typed));
        click(w, "Confirmar");
        EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(c.refusal)}) << c.typed;
        EXPECT_EQ(child<QLabel>(w, "Estado")->text(), QStringLiteral("Editando..."));
        prompter.answer(data::Button::Yes);
        click(w, "NaoConfirmar");
    }
    // None of the refused cases reached the database.
    EXPECT_EQ(row(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = 2")).toString(), QStringLiteral("Demo@2026"));
}

TEST_F(UsuariosTest, BlockingRefusesTheNextLoginAndKeepsWhatTheLoginWroteMeanwhile)
{
    TCad_Usuario* w = open();
    ASSERT_NE(w, nullptr);
    goTo(w, 2);
    // Logging in before the block confirms that the password is valid, so the later refusal comes
    // from the block.
    ASSERT_EQ(login(2, QStringLiteral("Demo@2026")), acesso::AttemptResult::Confirmed);
    click(w, "Alterar");
    auto* ativo = child<QComboBox>(w, "w_Ativo");
    ativo->setFocus();
    QTest::keyClick(ativo, Qt::Key_Down); // "Bloqueado"
    // Another workstation writes IPLOCAL while this form holds its edit of the same user.
    elsewhere(QStringLiteral("UPDATE USUARIOS SET IPLOCAL = '10.0.0.7' WHERE CODIGO = 2"));
    click(w, "Confirmar");
    EXPECT_EQ(row(QStringLiteral("SELECT ATIVO FROM USUARIOS WHERE CODIGO = 2")).toString(), QStringLiteral("B"));
    // The save wrote ATIVO as B without putting back the IPLOCAL the form had loaded.
    EXPECT_EQ(row(QStringLiteral("SELECT IPLOCAL FROM USUARIOS WHERE CODIGO = 2")).toString(), QStringLiteral("10.0.0.7"));
    EXPECT_NE(login(2, QStringLiteral("Demo@2026")), acesso::AttemptResult::Confirmed);
}

TEST_F(UsuariosTest, DeleteChecksTheUsersRecordsElsewhereAndNeverDeletesUserOne)
{
    TCad_Usuario* w = open();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* row;
        const char* message;
    } cases[] = {
        {"INSERT INTO PACIENTE (CODIGOPAC, CODIGO) VALUES (1, 3)",
         "Existe ficha de paciente feita pelo Usuário.\rFavor desativar o usuário. Impossível excluir."},
        {"INSERT INTO CPS2 (NUMERO, USER1) VALUES (1, 4)",
         "Existem lançamentos feito pelo usuário em contas de amb/emerg.\rFavor desativar o usuário. Impossível excluir."},
        {"INSERT INTO INTER3 (NUMERO, USER1) VALUES (1, 5)",
         "Existe lançamento feito pelo usuário em contas de internamento.\rFavor desativar o usuário. Impossível excluir."},
    };
    int code = 3;
    for (const Case& c : cases) {
        elsewhere(QString::fromUtf8(c.row));
        goTo(w, code);
        prompter.clear();
        click(w, "Excluir");
        EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(row(QStringLiteral("SELECT 1 FROM USUARIOS WHERE CODIGO = %1").arg(code)).isValid());
        ++code;
    }
    // User 1 is refused by code, whatever records refer to him.
    goTo(w, 1);
    prompter.clear();
    click(w, "Excluir");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Não é permitido a Exclusão do Usuário nº 1")});

    // User 6 has no such records, so a Yes to the delete question removes the row.
    goTo(w, 6);
    prompter.answer(data::Button::Yes);
    click(w, "Excluir");
    EXPECT_FALSE(row(QStringLiteral("SELECT 1 FROM USUARIOS WHERE CODIGO = 6")).isValid());
}

TEST_F(UsuariosTest, ABirthDateMustLieMoreThan360DaysBack)
{
    TCad_Usuario* w = open();
    ASSERT_NE(w, nullptr);
    goTo(w, 2);
    click(w, "Alterar");
    // A date exactly 360 days back is refused when the box is left; 361 days back gives no message
    // and is saved.
    type(w, "w_Nascimento", QDate::currentDate().addDays(-360).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Data de Nascimento Invalidada")});
    prompter.clear();
    const QDate older = QDate::currentDate().addDays(-361);
    type(w, "w_Nascimento", older.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    click(w, "Confirmar");
    EXPECT_EQ(row(QStringLiteral("SELECT NASCIMENTO FROM USUARIOS WHERE CODIGO = 2")).toDateTime().date(), older);
}

// A reader whose enrolment fails at the capture.
class FailingCapture : public testsupport::ScriptedReader {
protected:
    // Fails every enrolment with kCaptureFailed, as a reader that cannot capture would.
    int enrollRecord(const QString&, QString&, int&) override { return kCaptureFailed; }
};

TEST_F(UsuariosTest, EnrolmentAddsRowsEachTimeAndStopsAtAFailure)
{
    TCad_Usuario* w = open();
    ASSERT_NE(w, nullptr);
    goTo(w, 3);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM USUARIOS_DIGITAL WHERE CODIGO = 3");

    click(w, "BotaoDigital"); // no reader on this workstation
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Erro ao tentar acessar dispositivo")});
    EXPECT_EQ(row(count).toInt(), 0);

    FailingCapture failing;
    // The form uses the reader set here instead of looking for a device.
    w->setFingerprintReader(&failing);
    prompter.clear();
    click(w, "BotaoDigital");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Erro de captura")});
    EXPECT_EQ(row(count).toInt(), 0);

    testsupport::ScriptedReader reader;
    w->setFingerprintReader(&reader);
    prompter.clear();
    click(w, "BotaoDigital");
    click(w, "BotaoDigital");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    // Two enrolments with the scripted reader leave 4 rows for user 3 and none for any other user,
    // and the digital button stays enabled.
    EXPECT_EQ(row(count).toInt(), 4);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM USUARIOS_DIGITAL WHERE CODIGO <> 3")).toInt(), 0);
    EXPECT_TRUE(child<QPushButton>(w, "BotDig")->isEnabled());
    // The pointer is cleared before the local reader goes out of scope, so the form never keeps a
    // pointer to it.
    w->setFingerprintReader(nullptr);
}

TEST_F(UsuariosTest, ScrollLockLoadsTheUserWhoseFingerIsIdentified)
{
    elsewhere(QStringLiteral("INSERT INTO USUARIOS_DIGITAL (CODIGO, USERID, FINGERID, SAMPLENUMBER, TEXTENCODEFIR) VALUES (5, '5', '1', '1', 'dedo-da-juliana')"));
    const auto parameters = data::processValues().moduleParameters;
    // A unique_ptr with a deleter used as a scope guard: the earlier module parameters are put
    // back when the test ends, even after a failed assert. this only gives it a non-null pointer,
    // since a unique_ptr does not call its deleter on null.
    const std::unique_ptr<void, std::function<void(void*)>> restore(this, [parameters](void*) { data::processValues().moduleParameters = parameters; });
    TCad_Usuario* w = open();
    ASSERT_NE(w, nullptr);
    goTo(w, 2);
    testsupport::ScriptedReader reader;
    w->setFingerprintReader(&reader);

    // Without a reader named in the module's parameters the key does nothing.
    reader.fingers = {QStringLiteral("dedo-da-juliana")};
    QTest::keyClick(w, Qt::Key_ScrollLock);
    EXPECT_EQ(w->usuario().currentCode(), 2);
    EXPECT_EQ(reader.fingers.size(), 1);

    // With the reader named in the module's parameters, the same key identifies the enrolled
    // finger and loads user 5.
    data::processValues().moduleParameters = {{QStringLiteral("LeitorBiométrico"), QStringLiteral("S")}};
    QTest::keyClick(w, Qt::Key_ScrollLock);
    EXPECT_EQ(w->usuario().currentCode(), 5);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();

    // A finger nobody enrolled: the user shown stays and the reader says why.
    reader.fingers = {QStringLiteral("dedo-estranho")};
    QTest::keyClick(w, Qt::Key_ScrollLock);
    EXPECT_EQ(w->usuario().currentCode(), 5);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Erro ao identificar usuário")});
    w->setFingerprintReader(nullptr);
}

TEST_F(UsuariosTest, TheProfessionalRecordIsMadeOnceAndLinked)
{
    TCad_Usuario* w = open();
    ASSERT_NE(w, nullptr);
    goTo(w, 3);
    // Creates a professional row that carries the user's CPF, and links it through
    // USUARIOS.MEDICO.
    click(w, "IncluirProfissional");
    const QVariant medico = row(QStringLiteral("SELECT MEDICO FROM USUARIOS WHERE CODIGO = 3"));
    ASSERT_TRUE(medico.isValid() && !medico.isNull());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Profissional nº %1, registrado com sucesso\rFavor ir ao cadastro profissional completar o cadastro")
                                                .arg(medico.toLongLong())});
    EXPECT_EQ(row(QStringLiteral("SELECT A_CPF FROM MEDICOS WHERE A_MEDICOS = %1").arg(medico.toLongLong())),
              row(QStringLiteral("SELECT A_CPF FROM USUARIOS WHERE CODIGO = 3")));
    prompter.clear();
    // A second attempt is refused, and there is still exactly one professional row for that CPF.
    click(w, "IncluirProfissional");
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Já existe ficha de profissional pare este Usuário.\rImpossível Registrar novamente.")});
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM MEDICOS WHERE A_CPF = (SELECT A_CPF FROM USUARIOS WHERE CODIGO = 3)")).toInt(), 1);
}

TEST_F(UsuariosTest, TheProfessionalLinkIsPickedInTheSearchWindowFromItsBox)
{
    elsewhere(QStringLiteral("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, A_GRUPOM) VALUES (71, 'ANA LIMA', 1)"));
    elsewhere(QStringLiteral("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, A_GRUPOM) VALUES (72, 'BRUNO COSTA', 1)"));
    TCad_Usuario* w = open();
    ASSERT_NE(w, nullptr);
    goTo(w, 2);
    showTab(w, 1);
    auto* medico = child<QLineEdit>(w, "w_Medico");
    medico->setFocus();
    // F1 while browsing: the pick starts the edit.
    pickInSearch(w, 1);
    QTest::keyClick(medico, Qt::Key_F1);
    messageBoxClosed();
    EXPECT_EQ(child<QLabel>(w, "Estado")->text(), QStringLiteral("Editando..."));
    EXPECT_EQ(medico->text(), QStringLiteral("72"));
    // A letter typed while editing opens the search too; a cancelled search changes nothing.
    QTimer::singleShot(0, w, [w] { QTest::keyClick(child<QLineEdit>(&w->consulta(), "w_Busca"), Qt::Key_Escape); });
    QTest::keyClick(medico, Qt::Key_A);
    messageBoxClosed();
    EXPECT_EQ(w->usuario().dataset().field(QStringLiteral("MEDICO")).value().toInt(), 72);
    // No Down keeps the first row, so B followed by OK links 71, and 71 is what the save writes.
    pickInSearch(w, 0);
    QTest::keyClick(medico, Qt::Key_B);
    messageBoxClosed();
    click(w, "Confirmar");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(row(QStringLiteral("SELECT MEDICO FROM USUARIOS WHERE CODIGO = 2")).toInt(), 71);
}

// Records the URLs it is asked to open instead of opening them.
class RecordingOpener : public ui::UrlOpener {
public:
    QList<QUrl> urls;
    void open(const QUrl& url) override { urls << url; }
};

TEST_F(UsuariosTest, MailAndMapOpenTheShownUsersAddressesWithNothingAddedToThem)
{
    TCad_Usuario* w = open();
    ASSERT_NE(w, nullptr);
    RecordingOpener opener;
    w->setUrlOpener(&opener);
    goTo(w, 2);
    click(w, "Alterar");
    type(w, "w_Email", QStringLiteral("Mari@Example.org?bcc=x@y.z"));
    type(w, "w_Endereco", QStringLiteral("Rua Chile & Cia, 5"));
    type(w, "w_Cidade", QStringLiteral("Salvador"));
    type(w, "w_UF", QStringLiteral("ba"));
    click(w, "Confirmar");
    click(w, "SpeedButton7");
    click(w, "w_Mapa");
    ASSERT_EQ(opener.urls.size(), 2);
    EXPECT_EQ(opener.urls[0].scheme(), QStringLiteral("mailto"));
    // The whole typed text becomes the lower-case mailto path. The ? part stays inside the path,
    // so the URL has no query of its own.
    EXPECT_EQ(opener.urls[0].path(), QStringLiteral("mari@example.org?bcc=x@y.z"));
    EXPECT_FALSE(opener.urls[0].hasQuery());
    EXPECT_EQ(opener.urls[1].adjusted(QUrl::RemoveQuery), QUrl(QString::fromLatin1(data::kMapaEndereco)));
    const QUrlQuery query(opener.urls[1]);
    // The street is percent-encoded into a single query value, so the & in it survives decoding
    // instead of splitting the query.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("rua"), QUrl::FullyDecoded), QStringLiteral("Rua Chile & Cia, 5"));
    // City and state are written in upper case.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("cidade")), QStringLiteral("SALVADOR"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("uf")), QStringLiteral("BA"));

    // No address, no mail program; a city the map does not cover, no map.
    click(w, "Alterar");
    auto* email = child<QLineEdit>(w, "w_Email");
    email->setFocus();
    email->selectAll();
    QTest::keyClick(email, Qt::Key_Delete);
    type(w, "w_Cidade", QStringLiteral("Recife"));
    click(w, "Confirmar");
    click(w, "SpeedButton7");
    click(w, "w_Mapa");
    // Neither URL is opened a second time; the only message is the one about the city.
    EXPECT_EQ(opener.urls.size(), 2);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Cidade ainda não Disponível")});
}

TEST_F(UsuariosTest, StockRestrictionsAndUnitsAreTypedOnTheirGridsAndWrittenAtOnce)
{
    // The module parameters are the process's, read at login.
    const auto parameters = data::processValues().moduleParameters;
    const std::unique_ptr<void, std::function<void(void*)>> restore(this, [parameters](void*) { data::processValues().moduleParameters = parameters; });
    // Set before the form opens, and restored when the test ends by the guard above.
    data::processValues().moduleParameters = {{QStringLiteral("ProducaoPorUnidade"), QStringLiteral("S")}};
    TCad_Usuario* w = open();
    ASSERT_NE(w, nullptr);
    goTo(w, 3);
    showTab(w, 1);
    auto* estoques = child<QTableView>(w, "GridEstoque");
    estoques->setFocus();
    QTest::keyClick(estoques, Qt::Key_Insert);
    // Insert adds a row, and 4 is typed into its first column. Moving focus away writes the row at
    // once, and processEvents lets that queued handling run before the check.
    ASSERT_TRUE(testsupport::typeInCell(estoques, testsupport::insertRow(estoques), 0, QStringLiteral("4")));
    child<QWidget>(w, "w_Medico")->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(row(QStringLiteral("SELECT ESTOQUE FROM ACESSOESTOQUE WHERE USUARIO = 3")).toInt(), 4);
    // The grid's dataset now holds the INDICE the server gave the written row.
    EXPECT_EQ(w->usuario().estoques().field(QStringLiteral("INDICE")).value(), row(QStringLiteral("SELECT INDICE FROM ACESSOESTOQUE WHERE USUARIO = 3")));

    auto* unidades = child<QTableView>(w, "GridUnidade");
    child<QTabWidget>(w, "PageListas")->setCurrentWidget(unidades);
    unidades->setFocus();
    pickInSearch(w, 1); // the second unit by name
    // Ctrl+Return opens the unit search, and the pick queued above chooses the second unit by
    // name.
    QTest::keyClick(unidades, Qt::Key_Return, Qt::ControlModifier);
    messageBoxClosed();
    EXPECT_EQ(unidades->model()->index(0, 1).data().toString(), QStringLiteral("Pronto Atendimento São Lucas - Santo Amaro"));
    child<QWidget>(w, "w_Medico")->setFocus();
    QCoreApplication::processEvents();
    // The concatenation gives 2U: unit 2, with person type U for the user.
    EXPECT_EQ(row(QStringLiteral("SELECT UNIDADE || PESSOA_TIPO FROM ACESSO_UNIDADE WHERE PESSOA = 3")).toString(), QStringLiteral("2U"));

    // Another user's lists are his own; a row deleted on the grid is gone at once.
    goTo(w, 2);
    // User 2 has no stock rows, so the grid follows the user shown.
    EXPECT_EQ(estoques->model()->rowCount(), 0);
    goTo(w, 3);
    ASSERT_EQ(estoques->model()->rowCount(), 1);
    estoques->setFocus();
    prompter.answer(data::Button::Yes);
    // Ctrl+Delete, with Yes to the question, removes the row from the database at once, without a
    // Confirmar.
    QTest::keyClick(estoques, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(row(QStringLiteral("SELECT 1 FROM ACESSOESTOQUE WHERE USUARIO = 3")).isValid());
    EXPECT_TRUE(prompter.texts().endsWith(records::GridEditing::deleteQuestion()));
}

} // namespace
