#include "support/SuiteFixture.h"
#include "support/Typing.h"

#include <access/FingerprintReader.h>
#include <access/TSenha.h>
#include <data/Clock.h>
#include <db/Statement.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TSenhaTest : public testsupport::SuiteFixture {
protected:
    TSenhaTest() : SuiteFixture(true)
    {
        db::Statement::exec(sgbd->transaction(data::Db::Fatura), QStringLiteral("UPDATE USUARIOS SET SENHA = 'Adm1nistra' WHERE CODIGO = 1"));
    }

    static void type(QWidget* w, const QString& text) { testsupport::typeText(w, text); }

    data::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};
    acesso::NoFingerprintReader reader;
};

} // namespace

TEST_F(TSenhaTest, TheAdministratorLogsInWithLogarAndAWrongPasswordIsCounted)
{
    acesso::TSenha login(*sgbd, prompter, clock, reader, {}, [this] { return clock.now(); });
    login.show();
    auto* code = login.findChild<QLineEdit*>(QStringLiteral("w_Codigo"));
    auto* password = login.findChild<QLineEdit*>(QStringLiteral("Password"));
    auto* logar = login.findChild<QPushButton*>(QStringLiteral("PanelLogar"));
    ASSERT_TRUE(code && password && logar);
    code->setText(QStringLiteral("1"));
    emit code->editingFinished();
    type(password, QStringLiteral("errada"));
    logar->click();
    EXPECT_EQ(prompter.texts(), (QStringList{"Senha Invalida. restam 9 vezes"}));
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(login.result(), 0);

    type(password, QStringLiteral("Adm1nistra"));
    logar->click();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    ASSERT_TRUE(login.user().has_value());
    EXPECT_EQ(login.user()->codigo, 1);
}

TEST_F(TSenhaTest, UnknownCodeAndTheMissingReaderAreSaid)
{
    acesso::TSenha login(*sgbd, prompter, clock, reader, {}, [this] { return clock.now(); });
    login.show();
    auto* code = login.findChild<QLineEdit*>(QStringLiteral("w_Codigo"));
    code->setText(QStringLiteral("999"));
    emit code->editingFinished();
    login.findChild<QPushButton*>(QStringLiteral("sbDigital"))->click();
    EXPECT_EQ(prompter.texts(), (QStringList{"Usuário não Encontrado!", "Nenhum leitor biométrico encontrado neste computador"}));
    login.findChild<QPushButton*>(QStringLiteral("PanelSair"))->click();
    EXPECT_EQ(login.result(), QDialog::Rejected);
    EXPECT_FALSE(login.endProgram());
}
