// "Cadastro de Usuários" as the administrator meets it: opened with Ctrl+U inside the main
// window, typed into with key events, checked against the rows and against the login.
#include "access/ScriptedReader.h"
#include "support/MainWindowFixture.h"
#include "support/Typing.h"

#include <access/LoginRules.h>
#include <access/TCad_Usuario.h>
#include <db/Statement.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using acesso::TCad_Usuario;

TEST(UsuarioPasswordRules, StrengthAndSaveRulesOfTheTypedText)
{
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
        EXPECT_EQ(acesso::passwordRuleBroken(typed.trimmed()), QString::fromUtf8(c.refusal)) << c.typed;
    }
}

class UsuariosTest : public testsupport::MainWindowFixture {
protected:
    TCad_Usuario* open()
    {
        command(QStringLiteral("&Usuários"));
        auto* w = front<TCad_Usuario>();
        EXPECT_NE(w, nullptr);
        return w;
    }
    template <class W>
    static W* child(QWidget* form, const char* name)
    {
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(QWidget* form, const char* button) { QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton); }
    static void type(QWidget* form, const char* name, const QString& text)
    {
        auto* e = child<QLineEdit>(form, name);
        e->setFocus();
        e->selectAll();
        testsupport::typeText(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    void goTo(TCad_Usuario* w, int code)
    {
        prompter.type(QString::number(code));
        QTest::keyClick(w, Qt::Key_F6);
        ASSERT_EQ(w->usuario().currentCode(), code);
    }
    QVariant row(const QString& sql)
    {
        db::Connection c = t.attach(suite, QStringLiteral("fatura"));
        db::Transaction tr(c);
        db::Statement st(tr, sql);
        st.open();
        return st.fetch() ? st.value(0) : QVariant();
    }
    void elsewhere(const QString& sql)
    {
        db::Connection c = t.attach(suite, QStringLiteral("fatura"));
        db::Transaction tr(c);
        db::Statement::exec(tr, sql);
        tr.commit();
    }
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
    const int forecast = w->usuario().currentCode();
    EXPECT_EQ(w->usuario().dataset().field(QStringLiteral("EXPIRA")).asDate(), QDate::currentDate().addDays(1000));
    type(w, "w_CPF", QStringLiteral("52998224725"));
    type(w, "w_Nome", QStringLiteral("joana d'arc"));
    type(w, "w_Apelido", QStringLiteral("Joana"));
    auto* depto = child<QComboBox>(w, "w_Depto");
    depto->setFocus();
    QTest::keyClick(depto, Qt::Key_Down);
    auto* senha = child<QLineEdit>(w, "w_Senha");
    senha->setFocus();
    testsupport::typeText(senha, QStringLiteral(" D'Arc2026 "));
    EXPECT_EQ(child<QLabel>(w, "LBS")->text(), QStringLiteral("Boa")); // the apostrophe is not among the special characters

    // Another workstation takes the forecast number meanwhile.
    elsewhere(QStringLiteral("INSERT INTO USUARIOS (CODIGO, APELIDO, A_CPF, DEPTO, SENHA) VALUES (%1, 'Outro', '11144477735', 1, 'outra-senha1')")
                  .arg(forecast));
    click(w, "Confirmar");
    ASSERT_EQ(child<QLabel>(w, "Estado")->text(), QStringLiteral("Navegando...")) << prompter.texts().join(u'|').toStdString();
    const int code = w->usuario().currentCode();
    EXPECT_NE(code, forecast);
    EXPECT_EQ(row(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = %1").arg(code)).toString(), QStringLiteral("D'Arc2026"));
    EXPECT_EQ(row(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = %1").arg(forecast)).toString(), QStringLiteral("outra-senha1"));
    EXPECT_EQ(row(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = %1").arg(code)).toString(), QStringLiteral("JOANA D'ARC"));
    EXPECT_EQ(row(QStringLiteral("SELECT EXPIRA FROM USUARIOS WHERE CODIGO = %1").arg(code)).toDateTime().date(), QDate::currentDate().addDays(180));
    EXPECT_EQ(login(code, QStringLiteral("D'Arc2026")), acesso::AttemptResult::Confirmed);
}

TEST_F(UsuariosTest, APasswordChangeFollowsTheRulesAndAnUntouchedBoxLeavesThePasswordAlone)
{
    TCad_Usuario* w = open();
    ASSERT_NE(w, nullptr);
    goTo(w, 2);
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
    EXPECT_EQ(row(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = 2")).toString(), QStringLiteral("Demo@2026"));
}

TEST_F(UsuariosTest, BlockingRefusesTheNextLoginAndKeepsWhatTheLoginWroteMeanwhile)
{
    TCad_Usuario* w = open();
    ASSERT_NE(w, nullptr);
    goTo(w, 2);
    ASSERT_EQ(login(2, QStringLiteral("Demo@2026")), acesso::AttemptResult::Confirmed);
    click(w, "Alterar");
    auto* ativo = child<QComboBox>(w, "w_Ativo");
    ativo->setFocus();
    QTest::keyClick(ativo, Qt::Key_Down); // "Bloqueado"
    elsewhere(QStringLiteral("UPDATE USUARIOS SET IPLOCAL = '10.0.0.7' WHERE CODIGO = 2"));
    click(w, "Confirmar");
    EXPECT_EQ(row(QStringLiteral("SELECT ATIVO FROM USUARIOS WHERE CODIGO = 2")).toString(), QStringLiteral("B"));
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
    goTo(w, 1);
    prompter.clear();
    click(w, "Excluir");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Não é permitido a Exclusão do Usuário nº 1")});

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
    EXPECT_EQ(row(count).toInt(), 4);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM USUARIOS_DIGITAL WHERE CODIGO <> 3")).toInt(), 0);
    EXPECT_TRUE(child<QPushButton>(w, "BotDig")->isEnabled());
    w->setFingerprintReader(nullptr);
}

TEST_F(UsuariosTest, TheProfessionalRecordIsMadeOnceAndLinked)
{
    TCad_Usuario* w = open();
    ASSERT_NE(w, nullptr);
    goTo(w, 3);
    click(w, "IncluirProfissional");
    const QVariant medico = row(QStringLiteral("SELECT MEDICO FROM USUARIOS WHERE CODIGO = 3"));
    ASSERT_TRUE(medico.isValid() && !medico.isNull());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Profissional nº %1, registrado com sucesso\rFavor ir ao cadastro profissional completar o cadastro")
                                                .arg(medico.toLongLong())});
    EXPECT_EQ(row(QStringLiteral("SELECT A_CPF FROM MEDICOS WHERE A_MEDICOS = %1").arg(medico.toLongLong())),
              row(QStringLiteral("SELECT A_CPF FROM USUARIOS WHERE CODIGO = 3")));
    prompter.clear();
    click(w, "IncluirProfissional");
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Já existe ficha de profissional pare este Usuário.\rImpossível Registrar novamente.")});
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM MEDICOS WHERE A_CPF = (SELECT A_CPF FROM USUARIOS WHERE CODIGO = 3)")).toInt(), 1);
}

} // namespace
