// The access-control window on the demo databases, opened from the real menu and driven
// with the keyboard and the mouse; the access listings read back from their PDF files.
#include "support/MainWindowFixture.h"
#include "support/PdfText.h"
#include "support/SmtpPeer.h"
#include "support/Typing.h"

#include <access/TControleAcesso.h>
#include <db/Statement.h>
#include <lookups/TConsulta.h>
#include <report/Export.h>
#include <reports/Catalogue.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using acesso::TControleAcesso;

// Opens the access-control window through the main window's command and checks what it wrote by
// reading ACESSOSP in the Fatura transaction. The constructor's user number is passed to
// MainWindowFixture; ControleAcessoUserTest passes 2 instead of 1.
class ControleAcessoTest : public testsupport::MainWindowFixture {
protected:
    explicit ControleAcessoTest(int user = 1) : MainWindowFixture(user) {}

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros work only in functions
    // returning void; a missing window then shows as a failure and a null result.
    TControleAcesso* open()
    {
        command(QStringLiteral("Controle de Acesso"));
        auto* w = front<TControleAcesso>();
        EXPECT_NE(w, nullptr);
        return w;
    }
    template <class T = QWidget>
    T* child(TControleAcesso* w, const char* name)
    {
        // Searches by object name anywhere below the window; the name is streamed into the failure
        // message so a missing child is identified.
        auto* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(TControleAcesso* w, const char* name) { QTest::mouseClick(child<QToolButton>(w, name), Qt::LeftButton); }
    // Types the user's number in the code field and leaves it with Tab.
    void chooseUser(TControleAcesso* w, int code)
    {
        auto* field = child<QLineEdit>(w, "x_Usuario");
        field->setFocus();
        // Selecting the old text first makes the typed digits replace it. The Tab that follows
        // moves focus out, which is when the tests expect currentUser() to follow the field.
        field->selectAll();
        QTest::keyClicks(field, QString::number(code));
        QTest::keyClick(field, Qt::Key_Tab);
    }
    // Clicks a row of a grid (with Ctrl to add it to the selection).
    void clickRow(QTableWidget* g, const QString& text, Qt::KeyboardModifiers mods = {})
    {
        const auto found = g->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        // Scrolls first so the row's visualItemRect lies inside the viewport where the click
        // lands.
        g->scrollToItem(found.first());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, g->visualItemRect(found.first()).center());
    }
    qint64 count(const QString& where)
    {
        db::Statement st(sgbd->transaction(data::Db::Fatura), QStringLiteral("select count(*) from ACESSOSP where ") + where);
        st.open();
        st.fetch();
        return st.asInt64(0);
    }
    // Each matching row gives its INCLUIR, ALTERAR, EXCLUIR and IMPRIMIR flags as four letters,
    // and rows are joined by '|'. A duplicated right reads e.g. "NNNS|NNNS" and a missing one
    // reads as an empty string, which is how the tests see a right written exactly once.
    QString flags(int user, const QString& program)
    {
        db::Statement st(sgbd->transaction(data::Db::Fatura),
                         QStringLiteral("select INCLUIR || ALTERAR || EXCLUIR || IMPRIMIR from ACESSOSP where OPERADOR = :O and PROGRAMA = :P"));
        st.setParam(QStringLiteral("O"), user);
        st.setParam(QStringLiteral("P"), program);
        st.open();
        QStringList all;
        while (st.fetch())
            all << st.asString(0);
        return all.join(u'|');
    }
    // Commits with commitRetaining, so the change is committed while the transaction stays open
    // for the fixture's later statements.
    void exec(const QString& sql) { db::Statement::exec(sgbd->transaction(data::Db::Fatura), sql), sgbd->transaction(data::Db::Fatura).commitRetaining(); }
};

// Expects a fresh window with no user chosen, and its PROGRAMASP menu position leading to the same
// menu entry as its command. Granting must be refused with a message and no new ACESSOSP row.
TEST_F(ControleAcessoTest, OpensAtItsMenuPositionWithNoUserChosenAndAsksForOneBeforeGranting)
{
    TControleAcesso* w = open();
    EXPECT_EQ(w->currentUser(), -1);
    EXPECT_TRUE(child<QLineEdit>(w, "x_Usuario")->text().isEmpty());
    EXPECT_EQ(child<QTableWidget>(w, "GridAcesso")->rowCount(), 0);
    db::Statement st(sgbd->transaction(data::Db::Fatura),
                     QStringLiteral("select MENUHORIZONTAL, MENUVERTICAL, SUBMENU from PROGRAMASP where PROGRAMA = 'Controle de Acesso'"));
    st.open();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(principal.entry({static_cast<int>(st.asInt64(0)), static_cast<int>(st.asInt64(1)), static_cast<int>(st.asInt64(2))}),
              principal.command(QStringLiteral("Controle de Acesso")));
    const qint64 before = count(QStringLiteral("1=1"));
    child<QTabWidget>(w, "PageDireita")->setCurrentIndex(0);
    click(w, "BtnColocar");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("É necessário selecionar um usuário antes de atribuir direitos")});
    EXPECT_EQ(count(QStringLiteral("1=1")), before);
}

// Expects F1 on the code field to open the search window, and the chosen row to fill the code, the
// name combo and the rights grid. Escape in the search window keeps the user.
TEST_F(ControleAcessoTest, F1OnTheCodeFieldPicksTheUserInTheSearchWindow)
{
    std::vector<int> byName; // the search window's order
    {
        // Same filter and order as the search window, so byName[2] is the third row it lists.
        db::Statement st(sgbd->transaction(data::Db::Fatura), QStringLiteral("select CODIGO from USUARIOS where A_NOME >= 'A' order by A_NOME"));
        st.open();
        while (st.fetch())
            byName.push_back(static_cast<int>(st.asInt64(0)));
    }
    ASSERT_GE(byName.size(), 3u);
    TControleAcesso* w = open();
    auto* code = child<QLineEdit>(w, "x_Usuario");
    code->setFocus();
    // While the search window is up: two rows down, then OK.
    QTimer::singleShot(0, w, [w] {
        auto* box = w->consulta().findChild<QLineEdit*>(QStringLiteral("w_Busca"));
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::mouseClick(w->consulta().findChild<QPushButton*>(QStringLiteral("BotaoOk")), Qt::LeftButton);
    });
    // F1 opens the modal search window. The zero-delay timer queued above runs inside its event
    // loop, pressing Down twice from the first row to reach the third and then OK.
    QTest::keyClick(code, Qt::Key_F1);
    messageBoxClosed();
    const int chosen = byName[2];
    EXPECT_EQ(w->currentUser(), chosen);
    EXPECT_EQ(code->text(), QString::number(chosen));
    EXPECT_EQ(child<QComboBox>(w, "w_Usuario")->currentData().toInt(), chosen);
    // The grid shows one row per ACESSOSP row of the chosen user.
    EXPECT_EQ(child<QTableWidget>(w, "GridAcesso")->rowCount(), count(QStringLiteral("OPERADOR = %1").arg(chosen)));

    // A cancelled search keeps the user.
    QTimer::singleShot(0, w, [w] { QTest::keyClick(w->consulta().findChild<QLineEdit*>(QStringLiteral("w_Busca")), Qt::Key_Escape); });
    QTest::keyClick(code, Qt::Key_F1);
    messageBoxClosed();
    EXPECT_EQ(w->currentUser(), chosen);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(ControleAcessoTest, GrantingTwiceAddsOneRightAndAReportProgramStartsUnprinted)
{
    // Changes the RELATORIO value of Listagem de Setores before the window opens, so the grant
    // below shows how that program's flags start.
    exec(QStringLiteral("update PROGRAMASP set RELATORIO = '0' where PROGRAMA = 'Listagem de Setores'"));
    TControleAcesso* w = open();
    chooseUser(w, 3);
    ASSERT_EQ(w->currentUser(), 3);
    child<QTabWidget>(w, "PageDireita")->setCurrentIndex(0);
    auto* programs = child<QTableWidget>(w, "GridRotinas");
    clickRow(programs, QStringLiteral("Listagem de Setores"));
    clickRow(programs, QStringLiteral("Impressoras"), Qt::ControlModifier);
    clickRow(programs, QStringLiteral("Setores"), Qt::ControlModifier); // he has it already
    // Granting twice over the same three-row selection must not repeat a right: flags below
    // returns a single entry per program.
    click(w, "BtnColocar");
    click(w, "BtnColocar");
    EXPECT_EQ(flags(3, QStringLiteral("Listagem de Setores")), QStringLiteral("NNNN"));
    EXPECT_EQ(flags(3, QStringLiteral("Impressoras")), QStringLiteral("NNNS"));
    EXPECT_EQ(flags(3, QStringLiteral("Setores")), QStringLiteral("NNNS"));
    // Seven rows in all, each stamped with USER1 = 1 and a DATA1, and the grid lists the same
    // seven.
    EXPECT_EQ(count(QStringLiteral("OPERADOR = 3 and USER1 = 1 and DATA1 is not null")), 7);
    EXPECT_EQ(child<QTableWidget>(w, "GridAcesso")->rowCount(), 7);
}

TEST_F(ControleAcessoTest, TheTreeListsTheMenuCommandsAndANodeWithOneEntryGrantsItself)
{
    using acesso::MenuNode;
    const MenuNode leaf{QStringLiteral("Setores"), {}};
    const MenuNode one{QStringLiteral("Agrupamento"), {{QStringLiteral("Grupo Bensatonial"), {}}}};
    const MenuNode two{QStringLiteral("Cadastros"),
                       {{QStringLiteral("Setores"), {}}, {QStringLiteral("Agrupamento"), {{QStringLiteral("A"), {}}, {QStringLiteral("B"), {}}}}}};
    // treePrograms: a leaf gives its own name, a node with exactly one child gives the node's
    // name, and a wider node gives the names of the leaves beneath it in order.
    EXPECT_EQ(acesso::AccessMatrix::treePrograms(leaf), QStringList{QStringLiteral("Setores")});
    EXPECT_EQ(acesso::AccessMatrix::treePrograms(one), QStringList{QStringLiteral("Agrupamento")});
    EXPECT_EQ(acesso::AccessMatrix::treePrograms(two), (QStringList{QStringLiteral("Setores"), QStringLiteral("A"), QStringLiteral("B")}));

    TControleAcesso* w = open();
    auto* tree = child<QTreeWidget>(w, "Arvore");
    EXPECT_TRUE(tree->isVisible());
    const auto utilitarios = tree->findItems(QStringLiteral("Utilitários"), Qt::MatchExactly);
    ASSERT_EQ(utilitarios.size(), 1);
    QStringList entries;
    for (int i = 0; i < utilitarios.first()->childCount(); ++i)
        entries << utilitarios.first()->child(i)->text(0);
    EXPECT_TRUE(entries.contains(QStringLiteral("Controle de Acesso")));
    EXPECT_FALSE(entries.contains(QStringLiteral("Sair"))) << entries.join(u',').toStdString();
    EXPECT_FALSE(entries.contains(QStringLiteral("Informações sobre campo")));

    chooseUser(w, 5);
    const auto setores = tree->findItems(QStringLiteral("Setores"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(setores.isEmpty());
    // A command chosen in the tree is granted like one picked in the program grid, with only
    // IMPRIMIR set.
    tree->setCurrentItem(setores.first());
    click(w, "BtnColocar");
    EXPECT_EQ(flags(5, QStringLiteral("Setores")), QStringLiteral("NNNS"));
}

TEST_F(ControleAcessoTest, AProfileTakesAProgramTwiceAndAppliedTwiceSetsTheUsersRowsOnce)
{
    TControleAcesso* w = open();
    auto* left = child<QTabWidget>(w, "PageEsquerda");
    left->setCurrentIndex(1);
    auto* profiles = child<QTableWidget>(w, "GridPerfil");
    profiles->setFocus();
    // The prompter answers the next input with this name, so Insert on the profile grid creates
    // the profile; scriptUsed confirms the input was asked for.
    prompter.type(QStringLiteral("Plantão d'Ouro"));
    QTest::keyClick(profiles, Qt::Key_Insert);
    ASSERT_TRUE(prompter.scriptUsed()) << prompter.texts().join(u',').toStdString();
    clickRow(profiles, QStringLiteral("Plantão d'Ouro"));
    child<QTabWidget>(w, "PageDireita")->setCurrentIndex(0);
    clickRow(child<QTableWidget>(w, "GridRotinas"), QStringLiteral("Bensatonio"));
    // Unlike a user's rights, the profile takes the program on each click: two clicks leave two
    // rows.
    click(w, "BtnColocar");
    click(w, "BtnColocar");
    EXPECT_EQ(child<QTableWidget>(w, "GridPerfilAcesso")->rowCount(), 2);
    // The print button lists profiles on this side, and the right side offers no profile.
    EXPECT_EQ(child<QToolButton>(w, "BtnImprimir")->toolTip(), QStringLiteral("Listagem de Perfis"));

    left->setCurrentIndex(0);
    chooseUser(w, 3); // Carlos: Bensatonio S S N S, Setores N N N S, Bens Bensatoniais and two listings
    auto* right = child<QTabWidget>(w, "PageDireita");
    right->setCurrentIndex(2);
    auto* list = child<QListWidget>(w, "ListaPerfil");
    // Applying profile Operador de Patrimônio twice leaves user 3 with eight rows. Setores is
    // raised from NNNS to SSNS and Grupo Bensatonial reads SSNS, while Bens Bensatoniais keeps
    // NNNS.
    list->setCurrentItem(list->findItems(QStringLiteral("Operador de Patrimônio"), Qt::MatchExactly).first());
    click(w, "BtnColocar");
    click(w, "BtnColocar");
    EXPECT_EQ(count(QStringLiteral("OPERADOR = 3")), 8);
    EXPECT_EQ(flags(3, QStringLiteral("Setores")), QStringLiteral("SSNS"));
    EXPECT_EQ(flags(3, QStringLiteral("Grupo Bensatonial")), QStringLiteral("SSNS"));
    EXPECT_EQ(flags(3, QStringLiteral("Bens Bensatoniais")), QStringLiteral("NNNS"));
}

TEST_F(ControleAcessoTest, CopyTakesOnlyAnExistingUsersNumberAndSetsHisRowsOnce)
{
    TControleAcesso* w = open();
    chooseUser(w, 2);
    const qint64 all = count(QStringLiteral("1=1"));
    struct Case {
        QString typed;
        QStringList shown;
    };
    const QString unknown = QStringLiteral("Usuário não Encontrado!");
    // The cases are the user's own number, empty text, non-digits, a number followed by more text,
    // and an unknown number. None may change ACESSOSP; the last three show the not-found message
    // and the first two show nothing.
    for (const Case& c : {Case{QStringLiteral("2"), {}}, Case{QString(), {}}, Case{QStringLiteral("abc"), {unknown}},
                          Case{QStringLiteral("3 or 1=1"), {unknown}}, Case{QStringLiteral("999"), {unknown}}}) {
        prompter.clear();
        prompter.type(c.typed);
        click(w, "BtnCopiar");
        EXPECT_EQ(prompter.texts(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(count(QStringLiteral("1=1")), all) << c.typed.toStdString();
    }
    EXPECT_EQ(prompter.inputCaptions().last(), QStringLiteral("Copiar acesso para o Usuário / Cód. Usuário"));

    prompter.clear();
    // Spaces around the number are accepted.
    prompter.type(QStringLiteral(" 3 "));
    click(w, "BtnCopiar");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Cópia realizada com sucesso")});
    // Carlos's five programs are all among Mariana's 22: one row each, with her flags.
    EXPECT_EQ(count(QStringLiteral("OPERADOR = 3")), 22);
    // Copying gives user 3 the same 22 rows and flags as user 2. That is 22 − 5 existing = 17 new
    // rows, each with ACESSO above 51 and USER1 = 1, and user 2 keeps its 22.
    EXPECT_EQ(flags(3, QStringLiteral("Bensatonio")), QStringLiteral("SSSS"));
    EXPECT_EQ(flags(3, QStringLiteral("Setores")), QStringLiteral("SSSS"));
    EXPECT_EQ(count(QStringLiteral("OPERADOR = 3 and ACESSO > 51 and USER1 = 1")), 17);
    EXPECT_EQ(count(QStringLiteral("OPERADOR = 2")), 22);
}

TEST_F(ControleAcessoTest, FullAccessWithdrawAndDeleteAllWriteAtOnce)
{
    TControleAcesso* w = open();
    chooseUser(w, 3);
    // Full access sets INCLUIR, ALTERAR and EXCLUIR on every row of the user. Withdrawing
    // exclusion clears only EXCLUIR, so INCLUIR stays set on all 5 rows, and withdrawing all
    // clears the three. Each action ends with one "Final do Processo!" message.
    click(w, "BtnAcessoTotal");
    EXPECT_EQ(count(QStringLiteral("OPERADOR = 3 and (INCLUIR <> 'S' or ALTERAR <> 'S' or EXCLUIR <> 'S')")), 0);
    click(w, "BtnRetirarExclusao");
    EXPECT_EQ(count(QStringLiteral("OPERADOR = 3 and EXCLUIR = 'S'")), 0);
    EXPECT_EQ(count(QStringLiteral("OPERADOR = 3 and INCLUIR = 'S'")), 5);
    click(w, "BtnRetirarTotal");
    EXPECT_EQ(count(QStringLiteral("OPERADOR = 3 and (INCLUIR = 'S' or ALTERAR = 'S' or EXCLUIR = 'S')")), 0);
    EXPECT_EQ(prompter.texts().count(QStringLiteral("Final do Processo!")), 3);

    // A check cell: the space bar writes the flag.
    auto* grid = child<QTableWidget>(w, "GridAcesso");
    // Two clicks on the first header sort by that column twice; after the second click the test
    // expects Setores at the top.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Setores")); // descending on the second click
    grid->setFocus();
    grid->setCurrentCell(0, 1);
    // Space on the first flag column of the Setores row writes INCLUIR to the table at once, with
    // no separate save step.
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(flags(3, QStringLiteral("Setores")), QStringLiteral("SNNS"));

    clickRow(grid, QStringLiteral("Setores"));
    click(w, "BtnRetirar");
    EXPECT_EQ(count(QStringLiteral("OPERADOR = 3 and PROGRAMA = 'Setores'")), 0);
    // Withdrawing one program removes its row from both the table and the grid: 5 − 1 = 4.
    EXPECT_EQ(grid->rowCount(), 4);

    // Delete-all asks first; the scripted Yes lets it remove every row of user 3.
    prompter.answer(data::Button::Yes);
    click(w, "BtnApagarTodos");
    EXPECT_EQ(count(QStringLiteral("OPERADOR = 3")), 0);
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(ControleAcessoTest, SearchesAreBoundAndTheProgramSearchWaitsForItsTicks)
{
    TControleAcesso* w = open();
    chooseUser(w, 2);
    auto* filter = child<QLineEdit>(w, "EdFiltro");
    testsupport::typeText(filter, QStringLiteral("Bens"));
    auto* grid = child<QTableWidget>(w, "GridAcesso");
    // The rights filter narrows the grid to 12 rows for "Bens", and a lone quote mark gives no
    // rows rather than an error.
    EXPECT_EQ(grid->rowCount(), 12);
    testsupport::typeText(filter, QStringLiteral("'"));
    EXPECT_EQ(grid->rowCount(), 0);

    child<QTabWidget>(w, "PageDireita")->setCurrentIndex(0);
    auto* programs = child<QTableWidget>(w, "GridRotinas");
    const int all = programs->rowCount();
    auto* busca = child<QLineEdit>(w, "w_Busca");
    testsupport::typeText(busca, QStringLiteral("setor"));
    // The program search field shows its text in upper case.
    EXPECT_EQ(busca->text(), QStringLiteral("SETOR"));
    // Ten ticks of the window's search timer leave the program grid whole; the eleventh applies
    // the search (4 programs) and stops the timer.
    for (int i = 0; i < 10; ++i)
        w->tick();
    EXPECT_EQ(programs->rowCount(), all);
    w->tick();
    EXPECT_EQ(programs->rowCount(), 4);
    EXPECT_FALSE(w->searchTimer()->isActive());
    testsupport::typeText(busca, QStringLiteral("'"));
    // A quote mark in the program search also gives an empty grid after eleven ticks.
    for (int i = 0; i < 11; ++i)
        w->tick();
    EXPECT_EQ(programs->rowCount(), 0);
}

TEST_F(ControleAcessoTest, MailsTheRightsOnlyOnceTheServerAccepted)
{
    // A local SMTP peer records what it receives; the sending user's mail settings point at its
    // port, with no SSL or authentication.
    testsupport::SmtpPeer peer({});
    exec(QStringLiteral("update USUARIOS set SMTP = '127.0.0.1', EMAILSSL = 'N', EMAILAUTENTIC = 'N', EMAIL = 'admin@saolucas.example', "
                        "PORTAEMAIL = ") + QString::number(peer.port()) + QStringLiteral(" where CODIGO = 1"));
    exec(QStringLiteral("update USUARIOS set EMAIL = 'carlos@saolucas.example', SEXO = 'M' where CODIGO = 3"));
    // Clearing three flags on Bensatonio makes both it and Setores read as view-only in the mail
    // body.
    exec(QStringLiteral("update ACESSOSP set INCLUIR = 'N', ALTERAR = 'N', EXCLUIR = 'N' where OPERADOR = 3 and PROGRAMA = 'Bensatonio'"));
    TControleAcesso* w = open();
    chooseUser(w, 3);
    // The window keeps handling events, disabled, while the server is spoken to.
    bool disabledMeanwhile = false;
    // The zero-delay timer can fire only while the send keeps processing events, so it records
    // whether the window was disabled at that moment.
    QTimer::singleShot(0, w, [w, &disabledMeanwhile] { disabledMeanwhile = !w->isEnabled(); });
    click(w, "BtnEmail");
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(w->isEnabled());
    // The result message joins the text and the recipient's address with '\r', which the real
    // prompter shows as a line break.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Concluído envio de acessos do usuário!\rcarlos@saolucas.example")});
    const auto received = peer.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].value(QStringLiteral("subject")).toString(), QStringLiteral("Seus novos acessos do programa Hospital São Lucas Ltda"));
    const QString body = received[0].value(QStringLiteral("body")).toString();
    EXPECT_TRUE(body.contains(QStringLiteral("Prezado Sr. CARLOS EDUARDO NOGUEIRA, "))) << body.toStdString();
    // Each program name is padded to 38 columns before " -> " and its description.
    EXPECT_TRUE(body.contains(QStringLiteral("Bensatonio").leftJustified(38) + QStringLiteral(" -> Só visualiza registros"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("Setores").leftJustified(38) + QStringLiteral(" -> Só visualiza registros")));

    // With the port changed to 1, the send is expected to fail with exactly one error message.
    exec(QStringLiteral("update USUARIOS set PORTAEMAIL = 1 where CODIGO = 1"));
    prompter.clear();
    click(w, "BtnEmail");
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].kind, data::MessageKind::Error);
}

class ControleAcessoUserTest : public ControleAcessoTest {
protected:
    ControleAcessoUserTest() : ControleAcessoTest(2) {}
};

// Expects rights to be read again when the window returns to the front. User 2 starts with a
// read-only right on Controle de Acesso and then loses it; after another command and then this
// one, the same window comes back with granting disabled.
TEST_F(ControleAcessoUserTest, AWithdrawnRightClosesTheCommandsAtTheNextOpening)
{
    exec(QStringLiteral("insert into ACESSOSP (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) values (2, 'Controle de Acesso', 'N', 'N', 'N', 'S')"));
    // Gives the program a menu position; enableCommands then applies user 2's menu rights before
    // the window opens.
    exec(QStringLiteral("insert into PROGRAMASP (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU) values ('Controle de Acesso', 'F', 2, 4, -1)"));
    principal.enableCommands(false, access.menuRights());
    TControleAcesso* w = open();
    EXPECT_TRUE(child<QToolButton>(w, "BtnColocar")->isEnabled());
    exec(QStringLiteral("delete from ACESSOSP where OPERADOR = 2 and PROGRAMA = 'Controle de Acesso'"));
    // Opening another window first makes the next command a change of active module.
    command(QStringLiteral("&Setores"));
    command(QStringLiteral("Controle de Acesso"));
    ASSERT_EQ(front<TControleAcesso>(), w);
    EXPECT_FALSE(child<QToolButton>(w, "BtnColocar")->isEnabled());
    chooseUser(w, 3);
    const qint64 before = count(QStringLiteral("OPERADOR = 3"));
    QTest::mouseClick(child<QToolButton>(w, "BtnApagarTodos"), Qt::LeftButton); // no question: nothing happens
    EXPECT_EQ(count(QStringLiteral("OPERADOR = 3")), before);
}

class AccessListingsTest : public testsupport::SuiteFixture {
protected:
    // session is declared before dados, so it is already built when dados receives it; swapping
    // the two declarations would hand dados an unconstructed Session.
    AccessListingsTest() : SuiteFixture(true), dados(*sgbd, prompter, session) {}
    // Makes the named report from the catalogue with params and writes it as a PDF in the
    // temporary folder. It keeps the pages' text in pages and returns them joined with every run
    // of whitespace collapsed to one space, so table cells compare as "22 Bensatonio Sim Sim Não".
    QString run(const QString& name, const QVariantMap& params)
    {
        report::ReportEnv env{*sgbd, dados, QStringLiteral("Administrador"), QDateTime::currentDateTime(), params};
        auto rel = reports::catalogue().find(name)->make(env);
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        EXPECT_GE(report::writePdf(*rel, pdf), 1);
        pages = testsupport::pdfPages(pdf);
        return pages.join(u'\n').simplified();
    }
    data::Session session{true, 1, QStringLiteral("Administrador"), 0};
    data::TDados dados;
    QTemporaryDir dir;
    QStringList pages;
};

// Checks the per-user listing for user 3 alone and for everyone (7 pages, one per user with
// rights), then the profile listing, then the per-screen listing for Rotina de Inspeção.
TEST_F(AccessListingsTest, TheThreeListingsShowUsersProfilesAndTheUsersOfAScreen)
{
    QString text = run(QStringLiteral("TListaAcesso"), {{QStringLiteral("OPERADOR"), 3}});
    EXPECT_TRUE(text.contains(QStringLiteral("Listagem de Acesso por Usuário")));
    EXPECT_TRUE(text.contains(QStringLiteral("3 - CARLOS EDUARDO NOGUEIRA"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("22 Bensatonio Sim Sim Não"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("MARIANA")));

    run(QStringLiteral("TListaAcesso"), {});
    EXPECT_EQ(pages.size(), 7); // a page per user with rights

    text = run(QStringLiteral("TListaPerfil"), {});
    EXPECT_TRUE(text.contains(QStringLiteral("Listagem de Perfil de Usuários")));
    EXPECT_TRUE(text.contains(QStringLiteral("Perfil:")));

    text = run(QStringLiteral("TListaAcesso2"), {{QStringLiteral("PROGRAMA"), QStringLiteral("Rotina de Inspeção")}});
    EXPECT_TRUE(text.contains(QStringLiteral("Tela: Rotina de Inspeção"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ANTÔNIO CARLOS FERREIRA Sim Sim Sim")));
    EXPECT_TRUE(text.contains(QStringLiteral("LUCAS HENRIQUE ALVES Sim Sim Não")));
    EXPECT_FALSE(text.contains(QStringLiteral("MARIANA")));
}

} // namespace
