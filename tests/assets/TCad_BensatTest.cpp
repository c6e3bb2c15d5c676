/*
 * Exercises the asset registration form end to end against the suite databases. The fixture builds
 * a TDados from the database, the prompter and the session, and open() creates the form with a
 * rights function, shows it and makes it active. The tests insert an asset and read the row back
 * with a direct query, then find it again by tag, by name and through the supplier search. They
 * also check that a refused tag holds focus and stops the save, and that the company's CNPJ and
 * the rights change the captions and buttons.
 */
#include "support/SuiteFixture.h"
#include "support/Typing.h"

#include <assets/TCad_Bensat.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <lookups/TConsulta.h>
#include <lookups/TConsultaFor.h>
#include <db/DbError.h>
#include <db/Statement.h>
#include <ui/DbControls.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using data::Button;

namespace {

class TCad_BensatTest : public testsupport::SuiteFixture {
protected:
    // Members are initialized in declaration order, and session is declared before dados, so dados
    // receives an already built session; its user value 3 is what the saved row's USER1 must hold.
    TCad_BensatTest() : SuiteFixture(true), session{true, 3, QStringLiteral("ANA")}, dados(*sgbd, prompter, session) {}

    // The rights are captured by value, so the function stays valid after open returns; by default
    // the three given rights are all granted.
    std::unique_ptr<assets::TCad_Bensat> open(records::Rights rights = {true, true, true})
    {
        assets::TCad_Setores::Context c{*sgbd, prompter, session, data::Clock::current(), exeDir.path(), [rights] { return rights; }};
        auto form = assets::TCad_Bensat::create(c, dados);
        form->show();
        QApplication::setActiveWindow(form.get());
        return form;
    }

    template <class W>
    static W* child(QWidget* form, const char* name)
    {
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(QWidget* form, const char* button) { QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton); }
    // Picks an item by exact text. An ASSERT inside this void helper only leaves the helper.
    // activated is emitted by hand because setCurrentIndex does not emit it.
    static void pick(QComboBox* combo, const QString& text)
    {
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // Collects the captions of the labels whose buddy is each tag field, in the fixed order of the
    // three fields, so the result compares position by position; a field with no such label adds
    // nothing.
    static QStringList tagLabels(QWidget* form)
    {
        QStringList out;
        for (const char* name : {"w_Placa", "w_Placa2", "w_Placa3"})
            for (QLabel* l : form->findChildren<QLabel*>())
                if (l->buddy() == child<QWidget>(form, name))
                    out << l->text();
        return out;
    }

    data::Session session;
    data::TDados dados;
};

TEST_F(TCad_BensatTest, RegistersAnAssetEndToEndAndFindsItAgainByTag)
{
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Itens Bensatoniais"));
    // The form opens on record 200, and DBEdit2 shows the same code.
    EXPECT_EQ(child<QLineEdit>(form.get(), "w_Codigo")->text(), QStringLiteral("200"));
    EXPECT_EQ(child<QLineEdit>(form.get(), "DBEdit2")->text(), QStringLiteral("200"));
    EXPECT_EQ(tagLabels(form.get()), QStringList({QStringLiteral("Tombo"), QStringLiteral("Tombo SS"), QStringLiteral("Tombo OS")}));

    click(form.get(), "Incluir");
    auto* nome = child<QPlainTextEdit>(form.get(), "w_Nome");
    EXPECT_EQ(QApplication::focusWidget(), nome);
    testsupport::typeText(nome, QStringLiteral("Cardioversor bifásico"));
    EXPECT_EQ(child<QLabel>(form.get(), "Estado")->text(), QStringLiteral("Incluindo..."));
    EXPECT_TRUE(child<QLineEdit>(form.get(), "DBEdit2")->isReadOnly()); // only repeats the code
    pick(child<QComboBox>(form.get(), "w_Unidade"), QStringLiteral("Hospital São Lucas - Vila Mariana"));
    pick(child<QComboBox>(form.get(), "w_Grupo"), QStringLiteral("Equipamentos de Informática"));
    auto* placa = child<QLineEdit>(form.get(), "w_Placa");
    placa->setFocus();
    testsupport::typeText(placa, QStringLiteral("009001"));
    auto* clifor = child<QLineEdit>(form.get(), "w_CodigoCLIFOR");
    clifor->setFocus(); // leaving the tag stores it
    testsupport::typeText(clifor, QStringLiteral("3"));
    click(form.get(), "Confirmar"); // the supplier being typed is stored first
    EXPECT_EQ(child<QLabel>(form.get(), "NomeCliFor")->text(), QStringLiteral("HOSPIMAX PRODUTOS HOSPITALARES LTDA"));
    EXPECT_EQ(child<QLabel>(form.get(), "Estado")->text(), QStringLiteral("Navegando..."));
    // After confirming, the form stands on the new record, 201, which the direct query below
    // reads.
    EXPECT_EQ(child<QLineEdit>(form.get(), "w_Codigo")->text(), QStringLiteral("201"));

    // Reading through the Bensat transaction checks the stored values themselves: USER1 takes the
    // session's user 3 and COMPRA takes today's date.
    db::Statement st(sgbd->transaction(data::Db::Bensat),
                     QStringLiteral("select NOME, PLACA, CLIFOR, USER1, COMPRA from BENSATONIO where PRODUTO = 201"));
    st.open();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("Cardioversor bifásico"));
    EXPECT_EQ(st.value(1).toString(), QStringLiteral("009001"));
    EXPECT_EQ(st.value(2).toInt(), 3);
    EXPECT_EQ(st.value(3).toInt(), 3);
    EXPECT_EQ(st.value(4).toDateTime().date(), QDate::currentDate());

    // Button1 moves the form to record 1, so the tag search that follows has to bring it back to
    // 201.
    click(form.get(), "Button1");
    EXPECT_EQ(child<QLineEdit>(form.get(), "w_Codigo")->text(), QStringLiteral("1"));
    // The tag the search asks for is queued before the click that asks for it.
    prompter.type(QStringLiteral("009001"));
    QTest::mouseClick(child<QWidget>(form.get(), "BotaoTombo1"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(form.get(), "w_Codigo")->text(), QStringLiteral("201"));
    EXPECT_EQ(child<QPlainTextEdit>(form.get(), "w_Nome")->toPlainText(), QStringLiteral("Cardioversor bifásico"));

    // By name, in the search window (what the user types, then OK).
    click(form.get(), "Button1");
    // searchByName does not return until its dialog closes, so this zero-delay timer, run inside
    // that dialog's event loop, types the name, searches and accepts in place of the user.
    QTimer::singleShot(0, form.get(), [&form] {
        lookups::ConsultaController& c = form->consulta().controller();
        c.textChanged(QStringLiteral("CARDIOVERSOR"));
        c.enter();
        c.tick();
        form->consulta().accept();
    });
    form->searchByName();
    EXPECT_EQ(child<QLineEdit>(form.get(), "w_Codigo")->text(), QStringLiteral("201"));

    // A supplier chosen in the client and supplier search starts the edit and is checked.
    QTimer::singleShot(0, form.get(), [&form] {
        // The caption shows that the client and supplier search opened for suppliers.
        EXPECT_EQ(form->consultaFor().Label3()->text(), QStringLiteral("Fornecedor"));
        form->consultaFor().controller().setText(QStringLiteral("VITALIS"));
        form->consultaFor().controller().search();
        form->consultaFor().accept();
    });
    form->searchSupplier();
    // Choosing a supplier puts the record into edit mode and fills in code 2 and its name.
    EXPECT_EQ(child<QLabel>(form.get(), "Estado")->text(), QStringLiteral("Editando..."));
    EXPECT_EQ(child<QLineEdit>(form.get(), "w_CodigoCLIFOR")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLabel>(form.get(), "NomeCliFor")->text(), QStringLiteral("VITALIS TECNOLOGIA MÉDICA LTDA"));
}

TEST_F(TCad_BensatTest, ARefusedTagKeepsWhatWasTypedAndStopsTheSave)
{
    auto form = open();
    click(form.get(), "Alterar");
    auto* placa = child<QLineEdit>(form.get(), "w_Placa");
    placa->setFocus();
    placa->selectAll();
    testsupport::typeText(placa, QStringLiteral("000110"));
    // Leaving the edit: refused, and the focus comes back to what was typed.
    child<QWidget>(form.get(), "w_Marca")->setFocus();
    // Pending events run here so that a focus change queued while leaving the tag takes effect
    // before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), placa);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Tombo já utilizado, produto: 10!")});
    prompter.clear();
    EXPECT_THROW(click(form.get(), "Confirmar"), db::Abort); // the application handler shows nothing more
    // The message appears once more after the clear, so the save repeats the refusal a single time
    // before throwing.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Tombo já utilizado, produto: 10!")});
    EXPECT_EQ(child<QLabel>(form.get(), "Estado")->text(), QStringLiteral("Editando..."));
    EXPECT_EQ(placa->text(), QStringLiteral("000110"));
    // The typed tag stays in the editor while the dataset field keeps its earlier value, so
    // nothing refused was stored.
    EXPECT_EQ(form->bensat().dataset().field(QStringLiteral("PLACA")).asString(), QStringLiteral("000300"));
}

TEST_F(TCad_BensatTest, CaptionsOfTheCustomerWithItsOwnNumberingAndNoInsertWithoutTheRight)
{
    // The CNPJ is changed and committed before open so that the form reads it when built;
    // commitRetaining keeps the Fatura transaction usable afterward.
    db::Statement st(sgbd->transaction(data::Db::Fatura), QStringLiteral("update EMPRESAS set CNPJ = '12345678000195'"));
    st.execute();
    sgbd->transaction(data::Db::Fatura).commitRetaining();
    // With only the second right granted, insert and copy are disabled while change stays enabled.
    auto form = open(records::Rights{false, true, false});
    EXPECT_EQ(tagLabels(form.get()),
              QStringList({QStringLiteral("Tmb HVRZ"), QStringLiteral("Tombo ZEZ"), QStringLiteral("Tombo PVRZ")}));
    EXPECT_FALSE(child<QPushButton>(form.get(), "Incluir")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(form.get(), "Copiar")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(form.get(), "Alterar")->isEnabled());
}

} // namespace
