/*
 * Drives each lookup window through its own buttons, grid cells and line edits, then reads the
 * committed rows through a separate connection, as another workstation would. One case table runs
 * insert, edit and delete on seven windows; the remaining tests cover unit numbers and CNPJ
 * digits, UFIR rows told apart by date and value, a group's sub-group tab, who may change a
 * sub-group's parent, computers read again after saving, and the unit-choice dialog. The fixture
 * holds one session and one TDados, so lists kept in TDados, such as Filial, UFIR and GrupoP, are
 * the ones every window here uses.
 */
#include "support/SuiteFixture.h"
#include "support/GridTyping.h"

#include <assets/TCad_Computer.h>
#include <assets/TCad_Grupo.h>
#include <assets/TCad_Grupo1.h>
#include <assets/TCad_Impressor.h>
#include <assets/IndexDescriptionForm.h>
#include <assets/TCad_UFIR.h>
#include <assets/TCad_UnidadeCNPJ.h>
#include <assets/TEscolheUnidade.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <db/DatasetModel.h>
#include <db/Statement.h>
#include <records/GridEditing.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using data::Button;

namespace {

class LookupWindows2Test : public testsupport::SuiteFixture {
protected:
    // dados is declared after session, so it is built with a constructed session.
    LookupWindows2Test() : SuiteFixture(true), dados(*sgbd, prompter, session) {}

    // Rights default to an empty function; a test passes its own to limit what the window allows.
    assets::TCad_Setores::Context context(std::function<records::Rights()> rights = {})
    {
        return {*sgbd, prompter, session, data::Clock::current(), exeDir.path(), std::move(rights)};
    }

    template <class W>
    static W* child(QWidget* form, const QString& name)
    {
        W* w = form->findChild<W*>(name);
        // A missing widget is recorded as a failure and null is returned.
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    static void click(QWidget* form, const QString& button) { QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton); }
    // Estado shows the window's mode ("Incluindo...", "Editando...", "Navegando..."), and
    // EditCodigo the current record's code.
    static QString estado(QWidget* form) { return child<QLabel>(form, QStringLiteral("Estado"))->text(); }
    static QString codigo(QWidget* form) { return child<QLineEdit>(form, QStringLiteral("EditCodigo"))->text(); }

    static void type(QWidget* w, const QString& text) { testsupport::typeText(w, text); }

    static void showActive(QWidget* w)
    {
        w->show();
        // The window is made active so focus and key clicks reach it.
        QApplication::setActiveWindow(w);
    }

    static bool typeInCell(QTableView* grid, int row, int column, const QString& text) { return testsupport::typeInCell(grid, row, column, text); }
    // -1 when the grid has no row being inserted, as the UFIR test checks before Incluir.
    static int insertRow(QTableView* grid) { return testsupport::insertRow(grid); }

    // A committed row as another workstation reads it (text trimmed: CHAR columns are padded).
    QVariantList row(const QString& sql)
    {
        // A fresh connection and transaction on every call see only what has been committed.
        db::Connection other = t.attach(suite, QStringLiteral("bensat"));
        db::Transaction tr(other);
        QVariantList values = testsupport::firstRow(tr, sql);
        for (QVariant& v : values)
            if (v.typeId() == QMetaType::QString)
                v = v.toString().trimmed();
        return values;
    }

    void exec(const QString& sql)
    {
        // Committed on its own connection, like a change made at another workstation.
        db::Connection other = t.attach(suite, QStringLiteral("bensat"));
        db::Transaction tr(other);
        db::Statement::exec(tr, sql);
        tr.commit();
    }

    data::Session session{true, 1, QStringLiteral("Administrador"), 0};
    data::TDados dados;
};

} // namespace

TEST_F(LookupWindows2Test, EachWindowInsertsEditsAndDeletesThroughItsButtons)
{
    // description is the object name of the window's description edit; focusOnInsert says whether
    // Incluir puts focus there; asksBeforeDeleting says whether Excluir asks first.
    struct Case {
        const char* window;
        std::function<std::unique_ptr<records::RecordForm>()> open;
        QString caption, description, table, key;
        bool focusOnInsert, asksBeforeDeleting;
    };
    const Case cases[] = {
        {"groups", [this] { return assets::TCad_Grupo::create(context(), dados); }, QStringLiteral("Cadastro de Grupo Bensatonial"),
         QStringLiteral("w_Nome"), QStringLiteral("GRUPOP"), QStringLiteral("GRUPO"), true, true},
        {"sub-groups", [this] { return assets::TCad_Grupo1::create(context()); }, QStringLiteral("Cadastro de Sub-Grupo"),
         QStringLiteral("w_Nome"), QStringLiteral("GRUPO1"), QStringLiteral("GRUPO"), true, true},
        {"units", [this] { return assets::TCad_UnidadeCNPJ::create(context(), dados); }, QStringLiteral("Cadastro de Unidades"),
         QStringLiteral("w_Nome"), QStringLiteral("FILIAL"), QStringLiteral("FILIAL"), true, true},
        {"containers", [this] { return assets::TCad_Recipiente::create(context()); }, QStringLiteral("Cadastro de Recipiente"),
         QStringLiteral("w_Nome"), QStringLiteral("BENSATRECIPIENTE"), QStringLiteral("INDICE"), true, true},
        {"models", [this] { return assets::TCad_ModeloBensat::create(context()); }, QStringLiteral("Cadastro Modelo Bensatonial"),
         QStringLiteral("w_Nome"), QStringLiteral("GRUPOGENERICO"), QStringLiteral("INDICE"), true, true},
        {"computers", [this] { return assets::TCad_Computer::create(context()); }, QStringLiteral("Cadastro de Computadores"),
         QStringLiteral("w_Descricao"), QStringLiteral("COMPUTADOR"), QStringLiteral("INDICE"), false, false},
        {"printers", [this] { return assets::TCad_Impressor::create(context()); }, QStringLiteral("Cadastro de Impressoras"),
         QStringLiteral("w_Descricao"), QStringLiteral("IMPRESSORA"), QStringLiteral("INDICE"), true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.window);
        // Cleared for each window, so texts() holds only this window's messages.
        prompter.clear();
        auto form = k.open();
        showActive(form.get());
        EXPECT_EQ(form->windowTitle(), k.caption);
        const QString select = QStringLiteral("SELECT DESCRICAO FROM %1 WHERE %2 = ").arg(k.table, k.key);

        click(form.get(), QStringLiteral("Incluir"));
        EXPECT_EQ(estado(form.get()), QStringLiteral("Incluindo..."));
        auto* description = child<QLineEdit>(form.get(), k.description);
        // Focus is checked, then set anyway, so typing also works in the window that does not
        // focus on insert.
        EXPECT_EQ(description->hasFocus(), k.focusOnInsert);
        description->setFocus();
        type(description, QStringLiteral("Novo ação"));
        // Leaving the edit with Tab before Confirmar.
        QTest::keyClick(description, Qt::Key_Tab);
        click(form.get(), QStringLiteral("Confirmar"));
        ASSERT_EQ(estado(form.get()), QStringLiteral("Navegando..."));
        // The code shown after saving is the key the new row got, and the committed description is
        // read by it.
        const QString code = codigo(form.get());
        ASSERT_FALSE(code.isEmpty());
        EXPECT_EQ(row(select + code), (QVariantList{QStringLiteral("Novo ação")}));

        click(form.get(), QStringLiteral("Alterar"));
        EXPECT_EQ(estado(form.get()), QStringLiteral("Editando..."));
        description->setFocus();
        // Selecting all makes the typed text replace the old description.
        description->selectAll();
        type(description, QStringLiteral("Alterado"));
        QTest::keyClick(description, Qt::Key_Tab);
        click(form.get(), QStringLiteral("Confirmar"));
        EXPECT_EQ(codigo(form.get()), code);
        EXPECT_EQ(row(select + code), (QVariantList{QStringLiteral("Alterado")}));

        // Yes is queued only for windows that ask; the others must show no message at all.
        if (k.asksBeforeDeleting)
            prompter.answer(Button::Yes);
        click(form.get(), QStringLiteral("Excluir"));
        EXPECT_EQ(prompter.texts(), k.asksBeforeDeleting ? QStringList{"Excluir Registro?"} : QStringList{});
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(k.table, k.key, code)), (QVariantList{0}));
        EXPECT_TRUE(prompter.scriptUsed());
    }
}

TEST_F(LookupWindows2Test, UnitsTakeTheirNumberOnSavingAndStoreTheCnpjDigits)
{
    auto form = assets::TCad_UnidadeCNPJ::create(context(), dados);
    showActive(form.get());
    click(form.get(), QStringLiteral("Incluir"));
    // Before saving, a new unit shows no code.
    EXPECT_EQ(codigo(form.get()), QString()); // no forecast

    type(child<QLineEdit>(form.get(), QStringLiteral("w_Nome")), QStringLiteral("Ambulatório Norte"));
    auto* cnpj = child<QLineEdit>(form.get(), QStringLiteral("w_CNPJ"));
    cnpj->setFocus();
    // The cursor goes to the start of the masked field, so the fourteen digits display as
    // "11.222.333/0001-81" while only the digits are stored.
    cnpj->home(false);
    type(cnpj, QStringLiteral("11222333000181"));
    EXPECT_EQ(cnpj->displayText(), QStringLiteral("11.222.333/0001-81"));
    QTest::keyClick(cnpj, Qt::Key_Tab);
    click(form.get(), QStringLiteral("Confirmar"));

    // GEN_ID with step 0 reads the generator's current value without moving it; the saved unit's
    // code equals it, so the number was taken on saving.
    const QVariantList generator = row(QStringLiteral("SELECT GEN_ID(GEN_FILIAL, 0) FROM RDB$DATABASE"));
    EXPECT_EQ(codigo(form.get()), generator.value(0).toString());
    EXPECT_EQ(row(QStringLiteral("SELECT DESCRICAO, CNPJ FROM FILIAL WHERE FILIAL = ") + codigo(form.get())),
              (QVariantList{QStringLiteral("Ambulatório Norte"), QStringLiteral("11222333000181")}));
    // The list is the shared one: every window showing units has the new one already.
    EXPECT_EQ(dados.Filial().field(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Ambulatório Norte"));

    // A unit without a name is not saved and stays being typed.
    click(form.get(), QStringLiteral("Incluir"));
    // A unit with no name throws on confirming and leaves the list in Insert.
    EXPECT_THROW(form->controller().confirmar(), std::exception);
    EXPECT_EQ(dados.Filial().state(), db::DatasetState::Insert);
}

TEST_F(LookupWindows2Test, UfirRowsAreTypedInTheGridAndIdentifiedByDateAndValue)
{
    // Two rows with the same date and different values.
    exec(QStringLiteral("INSERT INTO UFIR (UFIR, VALOR) VALUES ('2019-02-01', 1.5)"));
    exec(QStringLiteral("INSERT INTO UFIR (UFIR, VALOR) VALUES ('2019-02-01', 2.5)"));
    auto form = assets::TCad_UFIR::create(context(), dados);
    showActive(form.get());
    auto* grid = form->grid();
    EXPECT_EQ(insertRow(grid), -1);

    click(form.get(), QStringLiteral("Incluir"));
    ASSERT_GE(insertRow(grid), 0); // the row being typed
    // The date is typed as digits and the value with a comma: "15032030" and "4,25" are stored as
    // 2030-03-15 and 4.25.
    ASSERT_TRUE(typeInCell(grid, insertRow(grid), 0, QStringLiteral("15032030")));
    ASSERT_TRUE(typeInCell(grid, insertRow(grid), 1, QStringLiteral("4,25")));
    EXPECT_EQ(estado(form.get()), QStringLiteral("Incluindo..."));
    click(form.get(), QStringLiteral("Confirmar"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM UFIR WHERE UFIR = '2030-03-15' AND VALOR = 4.25")), (QVariantList{1}));
    // Read again, newest first, and still on the new row.
    EXPECT_EQ(dados.UFIR().recNo(), 0);
    EXPECT_EQ(codigo(form.get()), QStringLiteral("15/03/2030"));

    // The go-to looks for the date typed in the top bar.
    auto* data = child<QLineEdit>(form.get(), QStringLiteral("EditData"));
    data->setFocus();
    data->home(false);
    // "01022019" is 01/02/2019, the date of both rows inserted at the start.
    type(data, QStringLiteral("01022019"));
    QTest::mouseClick(child<QWidget>(form.get(), QStringLiteral("SpeedButton1")), Qt::LeftButton);
    ASSERT_EQ(codigo(form.get()), QStringLiteral("01/02/2019"));
    const double found = dados.UFIR().field(QStringLiteral("VALOR")).asDouble();
    // The go-to may land on either row of that date, so the other value follows from the one
    // found: 1.5 found leaves 2.5.
    const double other = found == 1.5 ? 2.5 : 1.5;

    // Changing one of two rows of the same date changes only the one whose value matches.
    click(form.get(), QStringLiteral("Alterar"));
    // The new value goes into the value column of the row the go-to found.
    ASSERT_TRUE(typeInCell(grid, dados.UFIR().recNo(), 1, QStringLiteral("9,75")));
    click(form.get(), QStringLiteral("Confirmar"));
    // Counting by date and value: 9.75 appears once, the other row is untouched, and the old value
    // of the changed row is gone.
    const QString sameDay = QStringLiteral("SELECT COUNT(*) FROM UFIR WHERE UFIR = '2019-02-01' AND VALOR = %1");
    EXPECT_EQ(row(sameDay.arg(9.75)), (QVariantList{1}));
    EXPECT_EQ(row(sameDay.arg(other)), (QVariantList{1}));
    EXPECT_EQ(row(sameDay.arg(found)), (QVariantList{0}));

    prompter.answer(Button::Yes);
    click(form.get(), QStringLiteral("Excluir"));
    // The delete removes only the row whose value matches.
    EXPECT_EQ(row(sameDay.arg(9.75)), (QVariantList{0}));
    EXPECT_EQ(row(sameDay.arg(other)), (QVariantList{1}));
}

TEST_F(LookupWindows2Test, GroupsShowTheSubGroupsOfTheCurrentGroupOnTheirTab)
{
    auto form = assets::TCad_Grupo::create(context(), dados);
    showActive(form.get());
    EXPECT_FALSE(form->subGrupos().isActive()); // read only when the tab is first shown
    // The code is answered through the prompter's input box, opened by SpeedButton1.
    auto goTo = [&](const char* group) {
        prompter.type(QString::fromUtf8(group));
        QTest::mouseClick(child<QWidget>(form.get(), QStringLiteral("SpeedButton1")), Qt::LeftButton);
        ASSERT_EQ(codigo(form.get()), QString::fromUtf8(group));
    };
    goTo("1");
    child<QTabWidget>(form.get(), QStringLiteral("PageControl"))->setCurrentIndex(1);
    auto* grid = child<QTableView>(form.get(), QStringLiteral("GradeSubGrupo"));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM GRUPO1 WHERE GRUPOP = %1");
    // Each group's tab lists exactly as many sub-groups as the table holds for it.
    EXPECT_EQ(grid->model()->rowCount(), row(count.arg(1)).value(0).toInt());
    goTo("2");
    EXPECT_EQ(grid->model()->rowCount(), row(count.arg(2)).value(0).toInt());

    // Insert adds a sub-group of the group shown; it is saved when the grid is left.
    grid->setFocus();
    // Insert in the grid starts a new sub-group row and makes it current.
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_GE(insertRow(grid), 0);
    EXPECT_EQ(grid->currentIndex().row(), insertRow(grid));
    ASSERT_TRUE(typeInCell(grid, insertRow(grid), 1, QStringLiteral("Tablets")));
    // Editing in the sub-group grid leaves the group window's mode as it was.
    EXPECT_EQ(estado(form.get()), QStringLiteral("Navegando...")); // the buttons are the groups'
    // Moving focus out of the grid posts the row and returns the sub-groups to Browse.
    child<QLineEdit>(form.get(), QStringLiteral("w_Nome"))->setFocus();
    EXPECT_EQ(form->subGrupos().state(), db::DatasetState::Browse);
    const QString sub = form->subGrupos().field(QStringLiteral("GRUPO")).asString();
    // The new sub-group belongs to group 2, the one shown.
    EXPECT_EQ(row(QStringLiteral("SELECT DESCRICAO, GRUPOP FROM GRUPO1 WHERE GRUPO = ") + sub), (QVariantList{QStringLiteral("Tablets"), 2}));

    ASSERT_TRUE(typeInCell(grid, form->subGrupos().recNo(), 1, QStringLiteral("Tablets e Leitores")));
    child<QLineEdit>(form.get(), QStringLiteral("w_Nome"))->setFocus();
    EXPECT_EQ(row(QStringLiteral("SELECT DESCRICAO FROM GRUPO1 WHERE GRUPO = ") + sub), (QVariantList{QStringLiteral("Tablets e Leitores")}));

    grid->setFocus();
    prompter.answer(Button::Yes);
    // Ctrl+Delete deletes the current sub-group after the grid's own question.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(prompter.texts(), (QStringList{records::GridEditing::deleteQuestion()}));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM GRUPO1 WHERE GRUPO = ") + sub), (QVariantList{0}));

    // The shared groups list outlives the window and keeps working for the next one.
    form.reset();
    db::Dataset& grupoP = dados.GrupoP();
    EXPECT_TRUE(grupoP.isActive());
    auto again = assets::TCad_Grupo::create(context(), dados);
    showActive(again.get());
    click(again.get(), QStringLiteral("Incluir"));
    // Unlike units, a new group shows a forecast code: the generator's current value plus one;
    // NaoConfirmar then cancels.
    EXPECT_EQ(codigo(again.get()), row(QStringLiteral("SELECT GEN_ID(GEN_GRUPOP, 0) + 1 FROM RDB$DATABASE")).value(0).toString());
    click(again.get(), QStringLiteral("NaoConfirmar"));
}

TEST_F(LookupWindows2Test, SubGroupsTakeTheirParentTypedInTheGridByWhoMayChange)
{
    struct Case {
        int user;
        bool mayChange;
    };
    for (const Case k : {Case{9, false}, Case{1, true}}) {
        SCOPED_TRACE(k.user);
        session.userCode = k.user;
        // With the same rights, user 9 cannot type in the parent column (column 2) and user 1 can,
        // which puts the window in edit mode.
        auto form = assets::TCad_Grupo1::create(context([] { return records::Rights{true, false, false, false, false}; }));
        showActive(form.get());
        auto* grid = form->grid();
        EXPECT_EQ(typeInCell(grid, 0, 2, QStringLiteral("3")), k.mayChange);
        EXPECT_EQ(estado(form.get()), k.mayChange ? QStringLiteral("Editando...") : QStringLiteral("Navegando..."));
        if (!k.mayChange)
            continue;
        const QString code = codigo(form.get());
        click(form.get(), QStringLiteral("Confirmar"));
        EXPECT_EQ(row(QStringLiteral("SELECT GRUPOP FROM GRUPO1 WHERE GRUPO = ") + code), (QVariantList{3}));
    }
}

TEST_F(LookupWindows2Test, ComputersComeBackToTheRecordAndReadOtherWorkstationsChanges)
{
    auto computers = assets::TCad_Computer::create(context());
    showActive(computers.get());
    click(computers.get(), QStringLiteral("Incluir"));
    ASSERT_TRUE(typeInCell(computers->grid(), insertRow(computers->grid()), 1, QStringLiteral("PC-Recepção")));
    // Meanwhile another workstation adds a computer.
    exec(QStringLiteral("INSERT INTO COMPUTADOR (INDICE, DESCRICAO) VALUES (900, 'PC-Outro')"));
    click(computers.get(), QStringLiteral("Confirmar"));
    const QString code = codigo(computers.get());
    EXPECT_EQ(row(QStringLiteral("SELECT DESCRICAO FROM COMPUTADOR WHERE INDICE = ") + code), (QVariantList{QStringLiteral("PC-Recepção")}));
    db::Dataset& computador = computers->controller().dataset();
    // Saving reads the list again, so the other workstation's computer 900 is in it.
    EXPECT_TRUE(computador.locate({QStringLiteral("INDICE")}, {900})); // read again after saving
    // Back on the new computer, so Excluir deletes it, without asking.
    computador.locate({QStringLiteral("INDICE")}, {code.toInt()});

    click(computers.get(), QStringLiteral("Excluir"));
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM COMPUTADOR WHERE INDICE = ") + code), (QVariantList{0}));
}

TEST_F(LookupWindows2Test, TheUnitChoiceBecomesTheCurrentUnitOfTheSharedList)
{
    db::Dataset& units = dados.Filial();
    units.open();
    std::optional<std::pair<int, int>> previewed;
    {
        // The dialog is built on the shared unit list with sector 7 and is destroyed at the end of
        // this block.
        assets::TEscolheUnidade dialog(units, 7);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Escolhe Unidade"));
        auto* list = child<QTableView>(&dialog, QStringLiteral("Lista"));
        // Moving the dialog's current row moves the shared list's current record.
        list->setCurrentIndex(list->model()->index(1, 0));
        EXPECT_EQ(units.recNo(), 1);
        const int second = units.field(QStringLiteral("FILIAL")).asInt();
        // Tela passes the chosen unit and the sector to the preview and leaves the dialog open.
        dialog.setPreview([&](int unit, int sector) { previewed = {unit, sector}; });
        click(&dialog, QStringLiteral("Tela"));
        EXPECT_EQ(previewed, (std::pair{second, 7}));
        EXPECT_TRUE(dialog.isVisible()); // the preview leaves the choice open
        click(&dialog, QStringLiteral("Fechar"));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    assets::TEscolheUnidade dialog(units, 7);
    dialog.show();
    // A new dialog opens on the unit left current by the first.
    EXPECT_EQ(dialog.unit(), units.field(QStringLiteral("FILIAL")).asInt()); // opens on the current unit
    click(&dialog, QStringLiteral("Tela"));
    // With no preview set, Tela accepts the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
