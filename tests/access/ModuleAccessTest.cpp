/*
 * Tests ModuleAccess and TPrincipal together. ModuleAccess registers menu programs in PROGRAMASP
 * with their kind and menu position and reads a user's rights from ACESSOSP. TPrincipal enables
 * module commands from those rights, opens a command's window only once in its MDI area, rebuilds
 * the program table from its menu, opens a start screen and builds help addresses. The session is
 * operator 5, not the administrator, so rights come only from table rows.
 */
#include "support/SuiteFixture.h"

#include <access/ModuleAccess.h>
#include <access/TPrincipal.h>
#include <data/Session.h>
#include <db/Statement.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace acesso;

namespace {

class ModuleAccessTest : public testsupport::SuiteFixture {
protected:
    // Returns the first column of the first row as a number, for COUNT queries.
    qint64 count(const QString& sql) { return testsupport::firstRow(sgbd->transaction(data::Db::Fatura), sql).value(0).toLongLong(); }

    data::Session session{true, 5, QStringLiteral("Juliana"), 0};
    ModuleAccess access{*sgbd, session};
};

} // namespace

TEST_F(ModuleAccessTest, ProgramsAreRegisteredOnceAndRightsComeFromTheUsersOwnRow)
{
    // The ampersand accelerator is dropped to form the program name stored in the tables.
    EXPECT_EQ(ModuleAccess::programName(QStringLiteral("Cadastr&o de Sub-Grupo")), QStringLiteral("Cadastro de Sub-Grupo"));
    // The first check registers the program with its kind and position. With no ACESSOSP row every
    // right is false, and a second check adds no duplicate row.
    const records::Rights none = access.check(QStringLiteral("&Setores"), {0, 2, -1}, QStringLiteral("F")).rights;
    EXPECT_FALSE(none.incluir || none.alterar || none.excluir);
    access.check(QStringLiteral("&Setores"), {0, 2, -1}, QStringLiteral("F"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PROGRAMASP WHERE PROGRAMA = 'Setores'")), 1);
    EXPECT_EQ(testsupport::firstRow(sgbd->transaction(data::Db::Fatura),
                                    QStringLiteral("SELECT RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU FROM PROGRAMASP WHERE PROGRAMA = 'Setores'")),
              (QVariantList{QStringLiteral("F"), 0, 2, -1}));

    db::Statement::exec(sgbd->transaction(data::Db::Fatura),
                        QStringLiteral("INSERT INTO ACESSOSP (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (5, 'Setores', 'S', 'N', 'S', 'N')"));
    // Rights are read from the operator's own row, S meaning granted, and menuRights pairs each
    // granted program with its menu position.
    const records::Rights mine = access.rights(QStringLiteral("&Setores"));
    EXPECT_TRUE(mine.incluir && !mine.alterar && mine.excluir && !mine.imprimir);
    EXPECT_EQ(access.menuRights(), (std::vector<MenuRight>{{QStringLiteral("Setores"), {0, 2, -1}}}));

    data::Session admin{true, 1, QStringLiteral("Administrador"), 0};
    // Operator 1 gets admin rights for any program name, even one never registered.
    EXPECT_TRUE(ModuleAccess(*sgbd, admin).rights(QStringLiteral("&Qualquer")).admin);
}

TEST_F(ModuleAccessTest, MenuEntriesOpenByRightsAndCommandsReuseTheirWindow)
{
    TPrincipal principal;
    principal.setModuleAccess(&access);
    principal.setPrompter(&prompter);
    int created = 0;
    records::Rights seen;
    // The command's rights callback is handed to the factory, which here records what it sees. Its
    // widget carries the same object name as the command's window name.
    principal.addModuleCommand({QStringLiteral("&Setores"), {}, {0, 2, -1}, QStringLiteral("F"), QStringLiteral("Janela"),
                                [&](std::function<records::Rights()> rights) -> QWidget* {
                                    ++created;
                                    seen = rights();
                                    auto* w = new QWidget;
                                    w->setObjectName(QStringLiteral("Janela"));
                                    return w;
                                }});
    principal.addModuleCommand({QStringLiteral("&Grupo Bensatonial"), {}, {0, 3, 0}, QStringLiteral("F"), QStringLiteral("Outra"),
                                [](auto) { return new QWidget; }});
    // A command must sit where the program table numbers it.
    EXPECT_THROW(principal.addModuleCommand({QStringLiteral("&Setores"), {}, {0, 1, -1}, QStringLiteral("F"), QStringLiteral("X"),
                                             [](auto) { return new QWidget; }}),
                 std::logic_error);

    // Before the session's rights: the registered entries and "Mapear Menu" wait disabled,
    // the others are open to everyone.
    QAction* mapear = principal.findChild<QAction*>(QStringLiteral("MapearMenu"));
    ASSERT_NE(mapear, nullptr);
    EXPECT_FALSE(mapear->isEnabled());
    EXPECT_FALSE(principal.command(QStringLiteral("&Setores"))->isEnabled());
    principal.addModuleCommand({QStringLiteral("&Computadores"), {}, {0, 8, 0}, QStringLiteral("F"), QStringLiteral("C"),
                                [](auto) { return new QWidget; }});
    for (const char* open : {"Tabelas Auxiliares", "&Exibir/Esconder Barra de Atalho", "&Sobre..."})
        EXPECT_TRUE(principal.command(QString::fromUtf8(open))->isEnabled()) << open;

    db::Transaction& tr = sgbd->transaction(data::Db::Fatura);
    db::Statement::exec(tr, QStringLiteral("INSERT INTO PROGRAMASP (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU) VALUES ('Setores', 'F', 0, 2, -1)"));
    db::Statement::exec(tr, QStringLiteral("INSERT INTO PROGRAMASP (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU) VALUES ('Agrupamento', 'F', 0, 3, -1)"));
    db::Statement::exec(tr, QStringLiteral("INSERT INTO PROGRAMASP (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU) VALUES ('Sumido', 'F', 0, 40, -1)"));
    db::Statement::exec(tr, QStringLiteral("INSERT INTO PROGRAMASP (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU) VALUES ('Interno', 'P', 0, 1, -1)"));
    for (const char* program : {"Setores", "Agrupamento", "Sumido", "Interno"})
        db::Statement::exec(tr, QStringLiteral("INSERT INTO ACESSOSP (OPERADOR, PROGRAMA, INCLUIR) VALUES (5, :P, 'S')"),
                            {{QStringLiteral("P"), QString::fromLatin1(program)}});
    // With false only programs in the rights list open. A right whose position matches no menu
    // entry (Sumido at 40) is reported by name. A P row grants no command.
    principal.enableCommands(false, access.menuRights());
    // A right outside the menu is reported by its program and the others still open.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("O acesso a: 'Sumido' está com problema.\r Entre em contato com o administrador do sistema")});
    QAction* setores = principal.command(QStringLiteral("&Setores"));
    EXPECT_TRUE(setores->isEnabled());
    // Agrupamento's position, submenu -1, is the parent entry, so the parent opens while its child
    // Grupo Bensatonial at submenu 0 stays shut.
    EXPECT_TRUE(principal.command(QStringLiteral("Agrupamento"))->isEnabled()); // the parent, not its first entry
    EXPECT_FALSE(principal.command(QStringLiteral("&Grupo Bensatonial"))->isEnabled());
    EXPECT_FALSE(principal.command(QStringLiteral("&Fornecedores"))->isEnabled()); // "P" rows are no menu commands
    EXPECT_FALSE(mapear->isEnabled());

    setores->trigger();
    setores->trigger();
    // The second trigger opens no new window: the factory ran once and the MDI area holds one
    // subwindow.
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(seen.incluir);
    EXPECT_EQ(principal.mdiArea()->subWindowList().size(), 1);

    // true opens every command regardless of the list, Mapear Menu included.
    principal.enableCommands(true, {});
    EXPECT_TRUE(principal.command(QStringLiteral("&Grupo Bensatonial"))->isEnabled());
    EXPECT_TRUE(mapear->isEnabled());
}

TEST_F(ModuleAccessTest, MapearMenuRebuildsTheProgramsOfTheWholeMenuButKeepsThePRows)
{
    db::Transaction& tr = sgbd->transaction(data::Db::Fatura);
    db::Statement::exec(tr, QStringLiteral("INSERT INTO PROGRAMASP (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU) VALUES ('Velho', 'F', 0, 9, -1)"));
    // A "P" row holding a sub-menu entry's name makes that entry fail: reported by its parent.
    db::Statement::exec(tr, QStringLiteral("INSERT INTO PROGRAMASP (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU) VALUES ('Rotina de Inspeção', 'P', 9, 9, -1)"));
    tr.commitRetaining();
    TPrincipal principal;
    principal.setModuleAccess(&access);
    principal.setPrompter(&prompter);
    principal.addModuleCommand({QStringLiteral("&Setores"), {}, {0, 2, -1}, QStringLiteral("F"), QStringLiteral("A"), [](auto) { return new QWidget; },
                                QStringLiteral("Setores")});
    // Answering No leaves the program table untouched.
    prompter.answer(data::Button::No);
    principal.mapearMenu();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PROGRAMASP WHERE PROGRAMA = 'Velho'")), 1);
    prompter.answer(data::Button::Yes);
    principal.mapearMenu();
    // The first two texts come from the prompts of the two calls. A P row at a sub-menu entry's
    // position fails that entry, and the error names its parent, Manutenção.
    EXPECT_EQ(prompter.texts().mid(2), (QStringList{QStringLiteral("Erro ao Criar acesso:Manutenção"), QStringLiteral("Menu Gerado com Sucesso!")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PROGRAMASP WHERE PROGRAMA = 'Velho'")), 0);
    // Every entry of the menu but those marked out (separators, the bar toggle, mail, help,
    // About), whether or not this build opens a window for it; the "P" row stays.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PROGRAMASP")), 41);
    const auto rowOf = [&](const char* program) {
        return testsupport::firstRow(tr, QStringLiteral("SELECT RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU FROM PROGRAMASP WHERE PROGRAMA = '")
                                             + QString::fromUtf8(program) + u'\'');
    };
    // Sub-menu children get a null kind and their parent's position with their own index. Top
    // entries get F and -1. Names keep the menu text as is, trailing space included.
    EXPECT_EQ(rowOf("Cadastro de Sub-Grupo"), (QVariantList{QVariant(), 0, 3, 1}));
    EXPECT_EQ(rowOf("Agrupamento"), (QVariantList{QStringLiteral("F"), 0, 3, -1}));
    EXPECT_EQ(rowOf("Unidades "), (QVariantList{QStringLiteral("F"), 0, 4, -1}));
    EXPECT_EQ(rowOf("Mapear Menu"), (QVariantList{QStringLiteral("F"), 2, 7, -1}));
    EXPECT_EQ(rowOf("Agenda de Manutenção"), (QVariantList{QVariant(), 2, 9, 0}));
    EXPECT_EQ(rowOf("Importar Bens"), (QVariantList{QStringLiteral("F"), 2, 10, -1}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PROGRAMASP WHERE PROGRAMA IN ('Sobre...', 'Exibir/Esconder Barra de Atalho', '-')")), 0);
    EXPECT_TRUE(principal.command(QStringLiteral("&Setores"))->isEnabled());

    principal.setShortcutBarShown(false);
    EXPECT_FALSE(principal.shortcutBarShown());
}

TEST_F(ModuleAccessTest, StartScreenAndHelpPages)
{
    TPrincipal principal;
    int opened = 0;
    principal.addModuleCommand({QStringLiteral("&Setores"), QKeySequence(Qt::CTRL | Qt::Key_S), {0, 2, -1}, QStringLiteral("F"), QStringLiteral("A"),
                                [&](auto) { ++opened; return new QWidget; }});
    // Before commands are enabled the start screen opens nothing; after, s opens the command
    // registered with Ctrl+S, while P opens nothing.
    EXPECT_FALSE(principal.openStartScreen(QStringLiteral("S"))); // not enabled yet
    principal.enableCommands(true, {});
    EXPECT_FALSE(principal.openStartScreen(QStringLiteral("P")));
    EXPECT_TRUE(principal.openStartScreen(QStringLiteral("s")));
    EXPECT_EQ(opened, 1);

    QList<QUrl> urls;
    principal.setHelp(QStringLiteral("https://ajuda.example/bensat"), [&](const QUrl& u) { urls << u; });
    // A positive index appends the report page with that index to the base address; 0 opens the
    // base address itself.
    principal.showHelp(47);
    principal.showHelp(0);
    EXPECT_EQ(urls, (QList<QUrl>{QUrl(QStringLiteral("https://ajuda.example/bensat/relatorio.asp?INDICE=47")), QUrl(QStringLiteral("https://ajuda.example/bensat"))}));
}

TEST_F(ModuleAccessTest, ProgramsOfKindDAskForTheUsersFinger)
{
    db::Statement::exec(sgbd->transaction(data::Db::Fatura),
                        QStringLiteral("INSERT INTO PROGRAMASP (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU) VALUES ('Setores', 'D', 0, 2, -1)"));
    // The stored kind D overrides the F passed here. Without a fingerprint step there is no way
    // in, and with one its result alone decides.
    EXPECT_FALSE(access.check(QStringLiteral("&Setores"), {0, 2, -1}, QStringLiteral("F")).proceed); // no finger step: no way in
    bool fingerIsTheUsers = false;
    access.setFingerprintStep([&] { return fingerIsTheUsers; });
    EXPECT_FALSE(access.check(QStringLiteral("&Setores"), {0, 2, -1}, QStringLiteral("F")).proceed);
    fingerIsTheUsers = true;
    EXPECT_TRUE(access.check(QStringLiteral("&Setores"), {0, 2, -1}, QStringLiteral("F")).proceed);
    // A program registered under another kind proceeds without the fingerprint step.
    EXPECT_TRUE(access.check(QStringLiteral("&Grupo"), {0, 3, 0}, QStringLiteral("F")).proceed); // other kinds go on
}
