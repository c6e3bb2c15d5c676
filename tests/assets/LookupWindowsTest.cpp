/*
 * Drives the sector registration form through its widgets and checks the rows it stores, then
 * checks the SQL a dataset derives from a table description. The fixture builds the form's context
 * from the suite database, the prompter and a session. It shows the window as active so that focus
 * checks hold, and it reads rows back through a connection and transaction of its own rather than
 * the form's. The first test walks include, change and delete in that order, because each later
 * step reuses the code the insert assigned.
 */
#include "support/SuiteFixture.h"
#include "support/Typing.h"

#include <assets/TCad_Setores.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <db/Statement.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using data::Button;

namespace {

class LookupWindowsTest : public testsupport::SuiteFixture {
protected:
    LookupWindowsTest() : SuiteFixture(true) {}

    // Finds a child widget by object name; a missing one is reported with its name through EXPECT,
    // not ASSERT, so the test goes on and the caller receives null.
    template <class W>
    W* child(QWidget* form, const char* name)
    {
        W* w = form->findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Attaches a fresh connection to the suite under the name bensat, opens a transaction on it
    // and returns the first row of the query as column values; both end when the call returns.
    QVariantList row(const QString& sql)
    {
        db::Connection other = t.attach(suite, QStringLiteral("bensat"));
        db::Transaction tr(other);
        return testsupport::firstRow(tr, sql);
    }

    static void type(QWidget* w, const QString& text) { testsupport::typeText(w, text); }

    // Activation matters because Qt counts keyboard focus only inside the active window, so the
    // hasFocus expectations below depend on it.
    static void showActive(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
    }

    data::Session session{true, 1, QStringLiteral("Administrador"), 0};
};

} // namespace

TEST_F(LookupWindowsTest, SectorsWindowInsertsEditsAndDeletesThroughItsButtons)
{
    // The last context member is empty here; the rights test passes a function returning the
    // rights instead.
    auto form = assets::TCad_Setores::create({*sgbd, prompter, session, data::Clock::current(), exeDir.path(), {}});
    showActive(form.get());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Setores"));
    EXPECT_EQ(child<QLabel>(form.get(), "Estado")->text(), QStringLiteral("Navegando..."));
    EXPECT_FALSE(child<QPushButton>(form.get(), "Confirmar")->isEnabled());

    QTest::mouseClick(child<QPushButton>(form.get(), "Incluir"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(form.get(), "Estado")->text(), QStringLiteral("Incluindo..."));
    auto* nome = child<QLineEdit>(form.get(), "w_Nome");
    EXPECT_TRUE(nome->hasFocus());
    type(nome, QStringLiteral("Hemodiálise d'Oeste"));
    auto* unidade = child<QComboBox>(form.get(), "w_Unidade");
    ASSERT_GT(unidade->count(), 1);
    unidade->setCurrentIndex(1);
    // In Qt, setCurrentIndex does not emit activated, so the signal is raised by hand for the form
    // to react as it would to a user's choice.
    emit unidade->activated(1);
    QTest::keyClick(nome, Qt::Key_Return); // Enter moves on (and leaves the field)
    EXPECT_FALSE(nome->hasFocus());
    QTest::mouseClick(child<QPushButton>(form.get(), "Confirmar"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(form.get(), "Estado")->text(), QStringLiteral("Navegando..."));
    const QString code = child<QLineEdit>(form.get(), "EditCodigo")->text();
    ASSERT_FALSE(code.isEmpty());
    // The expected unit is the item data at index 1, not its text, so the column holds the combo's
    // key.
    EXPECT_EQ(row(QStringLiteral("SELECT DESCRICAO, UNIDADE FROM SETOR WHERE SETOR = ") + code),
              (QVariantList{QStringLiteral("Hemodiálise d'Oeste"), unidade->itemData(1).toInt()}));

    QTest::mouseClick(child<QPushButton>(form.get(), "Alterar"), Qt::LeftButton);
    nome->selectAll();
    type(nome, QStringLiteral("Hemodiálise"));
    QTest::keyClick(nome, Qt::Key_Tab);
    QTest::mouseClick(child<QPushButton>(form.get(), "Confirmar"), Qt::LeftButton);
    EXPECT_EQ(row(QStringLiteral("SELECT DESCRICAO FROM SETOR WHERE SETOR = ") + code), (QVariantList{QStringLiteral("Hemodiálise")}));

    // The Yes reply is queued before the click because the delete question is asked during it;
    // texts() then shows exactly one question was put.
    prompter.answer(Button::Yes);
    QTest::mouseClick(child<QPushButton>(form.get(), "Excluir"), Qt::LeftButton);
    EXPECT_EQ(prompter.texts(), (QStringList{"Excluir Registro?"}));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM SETOR WHERE SETOR = ") + code), (QVariantList{0}));
}

TEST_F(LookupWindowsTest, WithoutTheRightToChangeTypingDoesNotEdit)
{
    session.userCode = 9;
    auto form = assets::TCad_Setores::create({*sgbd, prompter, session, data::Clock::current(), exeDir.path(),
                                              [] { return records::Rights{true, false, false, false, false}; }});
    showActive(form.get());
    // Only the first rights value is true, which leaves Incluir enabled and Alterar disabled.
    EXPECT_TRUE(child<QPushButton>(form.get(), "Incluir")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(form.get(), "Alterar")->isEnabled());
    auto* nome = child<QLineEdit>(form.get(), "w_Nome");
    const QString before = nome->text();
    nome->setFocus();
    // While browsing without the change right, keystrokes must neither reach the field nor start
    // an edit, so both the text and the state stay as they were.
    type(nome, QStringLiteral("xyz"));
    EXPECT_EQ(nome->text(), before);
    EXPECT_EQ(child<QLabel>(form.get(), "Estado")->text(), QStringLiteral("Navegando..."));
}

TEST(TableStatements, OfTheLookupTables)
{
    struct Case {
        QString table;
        QStringList keys, editable, refresh;
        QString insert, modify, remove, refreshSql;
    };
    // With one key column, the insert returns the key and the where clauses test a single OLD_
    // value. With two keys, as in UFIR, there is no returning clause and the OLD_ conditions are
    // joined by "and" plus a line break. DATASINC appears only in the refresh select because it is
    // listed only among the refresh columns.
    const Case cases[] = {
        {QStringLiteral("SETOR"), {QStringLiteral("SETOR")}, {QStringLiteral("SETOR"), QStringLiteral("DESCRICAO")},
         {QStringLiteral("SETOR"), QStringLiteral("DESCRICAO"), QStringLiteral("DATASINC")},
         QStringLiteral("insert into SETOR (SETOR, DESCRICAO)\nvalues (:SETOR, :DESCRICAO)\nreturning SETOR"),
         QStringLiteral("update SETOR\nset SETOR = :SETOR, DESCRICAO = :DESCRICAO\nwhere SETOR = :OLD_SETOR"),
         QStringLiteral("delete from SETOR\nwhere SETOR = :OLD_SETOR"),
         QStringLiteral("Select SETOR, DESCRICAO, DATASINC\nfrom SETOR\nwhere SETOR = :SETOR")},
        {QStringLiteral("UFIR"), {QStringLiteral("UFIR"), QStringLiteral("VALOR")}, {QStringLiteral("UFIR"), QStringLiteral("VALOR")},
         {QStringLiteral("UFIR"), QStringLiteral("VALOR")},
         QStringLiteral("insert into UFIR (UFIR, VALOR)\nvalues (:UFIR, :VALOR)"),
         QStringLiteral("update UFIR\nset UFIR = :UFIR, VALOR = :VALOR\nwhere UFIR = :OLD_UFIR and\nVALOR = :OLD_VALOR"),
         QStringLiteral("delete from UFIR\nwhere UFIR = :OLD_UFIR and\nVALOR = :OLD_VALOR"),
         QStringLiteral("Select UFIR, VALOR\nfrom UFIR\nwhere UFIR = :UFIR and\nVALOR = :VALOR")},
    };
    testsupport::TestDb t;
    db::Connection c = t.create(QStringLiteral("x"));
    db::Transaction tr(c);
    for (const Case& k : cases) {
        // A new dataset per case keeps the previous table's statements out of the next comparison.
        db::Dataset ds(tr);
        ds.setTableStatements(k.table, k.keys, k.editable, k.refresh);
        EXPECT_EQ(ds.insertSql(), k.insert);
        EXPECT_EQ(ds.modifySql(), k.modify);
        EXPECT_EQ(ds.deleteSql(), k.remove);
        EXPECT_EQ(ds.refreshSql(), k.refreshSql);
    }
}

TEST_F(LookupWindowsTest, FieldInformationNamesTheFieldItsTableAndWhetherItIsRequired)
{
    auto form = assets::TCad_Setores::create({*sgbd, prompter, session, data::Clock::current(), exeDir.path(), {}});
    auto* nome = child<QLineEdit>(form.get(), "w_Nome");
    EXPECT_EQ(form->fieldInformation(nome),
              QStringLiteral("INFORMAÇÕES SOBRE O CAMPO\r\rNOME DO CAMPO:DESCRICAO\rTABELA:SETOR\rCAMPO NÃO OBRIGATÓRIO"));
    // Marking the column required after creation changes the next call's text, so the help is
    // built from the dataset on each call.
    form->controller().dataset().setRequired(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    EXPECT_TRUE(form->fieldInformation(nome).endsWith(QStringLiteral("CAMPO OBRIGATÓRIO")));
    // A widget bound to no field yields an empty string.
    EXPECT_EQ(form->fieldInformation(child<QPushButton>(form.get(), "Incluir")), QString());
}
