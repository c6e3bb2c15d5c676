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
    qint64 count(const QString& sql) { return testsupport::firstRow(sgbd->transaction(data::Db::Fatura), sql).value(0).toLongLong(); }

    data::Session session{true, 5, QStringLiteral("Juliana"), 0};
    ModuleAccess access{*sgbd, session};
};

} // namespace

TEST_F(ModuleAccessTest, ProgramsAreRegisteredOnceAndRightsComeFromTheUsersOwnRow)
{
    EXPECT_EQ(ModuleAccess::programName(QStringLiteral("Cadastr&o de Sub-Grupo")), QStringLiteral("Cadastro de Sub-Grupo"));
    const records::Rights none = access.check(QStringLiteral("&Setores"), {0, 2, -1}, QStringLiteral("F")).rights;
    EXPECT_FALSE(none.incluir || none.alterar || none.excluir);
    access.check(QStringLiteral("&Setores"), {0, 2, -1}, QStringLiteral("F"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PROGRAMASP WHERE PROGRAMA = 'Setores'")), 1);
    EXPECT_EQ(testsupport::firstRow(sgbd->transaction(data::Db::Fatura),
                                    QStringLiteral("SELECT RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU FROM PROGRAMASP WHERE PROGRAMA = 'Setores'")),
              (QVariantList{QStringLiteral("F"), 0, 2, -1}));

    db::Statement::exec(sgbd->transaction(data::Db::Fatura),
                        QStringLiteral("INSERT INTO ACESSOSP (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (5, 'Setores', 'S', 'N', 'S', 'N')"));
    const records::Rights mine = access.rights(QStringLiteral("&Setores"));
    EXPECT_TRUE(mine.incluir && !mine.alterar && mine.excluir && !mine.imprimir);
    EXPECT_EQ(access.enabledPositions(), (std::vector<MenuPosition>{{0, 2, -1}}));

    data::Session admin{true, 1, QStringLiteral("Administrador"), 0};
    EXPECT_TRUE(ModuleAccess(*sgbd, admin).rights(QStringLiteral("&Qualquer")).admin);
}

TEST_F(ModuleAccessTest, MenuCommandsOpenByRightsAndReuseTheirWindow)
{
    TPrincipal principal;
    principal.setModuleAccess(&access);
    int created = 0;
    records::Rights seen;
    principal.addModuleCommand({QStringLiteral("&Cadastros"), {}, QStringLiteral("&Setores"), {}, {0, 2, -1}, QStringLiteral("F"),
                                QStringLiteral("Janela"), [&](std::function<records::Rights()> rights) -> QWidget* {
                                    ++created;
                                    seen = rights();
                                    auto* w = new QWidget;
                                    w->setObjectName(QStringLiteral("Janela"));
                                    return w;
                                }});
    principal.addModuleCommand({QStringLiteral("&Cadastros"), QStringLiteral("Agrupamento"), QStringLiteral("&Grupo Bensatonial"), {},
                                {0, 3, 0}, QStringLiteral("F"), QStringLiteral("Outra"), [](auto) { return new QWidget; }});
    db::Statement::exec(sgbd->transaction(data::Db::Fatura),
                        QStringLiteral("INSERT INTO PROGRAMASP (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU) VALUES ('Setores', 'F', 0, 2, -1)"));
    db::Statement::exec(sgbd->transaction(data::Db::Fatura),
                        QStringLiteral("INSERT INTO ACESSOSP (OPERADOR, PROGRAMA, INCLUIR) VALUES (5, 'Setores', 'S')"));
    principal.enableCommands(false, access.enabledPositions());
    QAction* setores = principal.command(QStringLiteral("&Setores"));
    ASSERT_NE(setores, nullptr);
    EXPECT_TRUE(setores->isEnabled());
    EXPECT_FALSE(principal.command(QStringLiteral("&Grupo Bensatonial"))->isEnabled());

    setores->trigger();
    setores->trigger();
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(seen.incluir);
    EXPECT_EQ(principal.mdiArea()->subWindowList().size(), 1);

    principal.enableCommands(true, {});
    EXPECT_TRUE(principal.command(QStringLiteral("&Grupo Bensatonial"))->isEnabled());
}

TEST_F(ModuleAccessTest, MapearMenuRebuildsTheProgramsButKeepsThePRows)
{
    db::Transaction& tr = sgbd->transaction(data::Db::Fatura);
    db::Statement::exec(tr, QStringLiteral("INSERT INTO PROGRAMASP (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU) VALUES ('Velho', 'F', 0, 9, -1)"));
    db::Statement::exec(tr, QStringLiteral("INSERT INTO PROGRAMASP (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU) VALUES ('Interno', 'P', 9, 9, -1)"));
    tr.commitRetaining();
    TPrincipal principal;
    principal.setModuleAccess(&access);
    principal.setPrompter(&prompter);
    principal.addModuleCommand({QStringLiteral("&Cadastros"), {}, QStringLiteral("&Setores"), {}, {0, 2, -1}, QStringLiteral("F"),
                                QStringLiteral("A"), [](auto) { return new QWidget; }, QStringLiteral("Setores")});
    principal.addModuleCommand({QStringLiteral("&Cadastros"), QStringLiteral("Agrupamento"), QStringLiteral("Cadastr&o de Sub-Grupo"), {}, {0, 3, 1},
                                QStringLiteral("F"), QStringLiteral("B"), [](auto) { return new QWidget; }});
    prompter.answer(data::Button::No);
    principal.mapearMenu();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PROGRAMASP WHERE PROGRAMA = 'Velho'")), 1);
    prompter.answer(data::Button::Yes);
    principal.mapearMenu();
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Menu Gerado com Sucesso!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PROGRAMASP")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PROGRAMASP WHERE PROGRAMA = 'Interno'")), 1);
    EXPECT_EQ(testsupport::firstRow(tr, QStringLiteral("SELECT RELATORIO, SUBMENU FROM PROGRAMASP WHERE PROGRAMA = 'Cadastro de Sub-Grupo'")),
              (QVariantList{QVariant(), 1}));
    EXPECT_TRUE(principal.command(QStringLiteral("&Setores"))->isEnabled());

    principal.setShortcutBarShown(false);
    EXPECT_FALSE(principal.shortcutBarShown());
}

TEST_F(ModuleAccessTest, StartScreenAndHelpPages)
{
    TPrincipal principal;
    int opened = 0;
    principal.addModuleCommand({QStringLiteral("&Cadastros"), {}, QStringLiteral("&Setores"), QKeySequence(Qt::CTRL | Qt::Key_S), {0, 2, -1},
                                QStringLiteral("F"), QStringLiteral("A"), [&](auto) { ++opened; return new QWidget; }});
    EXPECT_FALSE(principal.openStartScreen(QStringLiteral("S"))); // not enabled yet
    principal.enableCommands(true, {});
    EXPECT_FALSE(principal.openStartScreen(QStringLiteral("P")));
    EXPECT_TRUE(principal.openStartScreen(QStringLiteral("s")));
    EXPECT_EQ(opened, 1);

    QList<QUrl> urls;
    principal.setHelp(QStringLiteral("https://ajuda.example/bensat"), [&](const QUrl& u) { urls << u; });
    principal.showHelp(47);
    principal.showHelp(0);
    EXPECT_EQ(urls, (QList<QUrl>{QUrl(QStringLiteral("https://ajuda.example/bensat/relatorio.asp?INDICE=47")), QUrl(QStringLiteral("https://ajuda.example/bensat"))}));
}

TEST_F(ModuleAccessTest, ProgramsOfKindDAskForTheUsersFinger)
{
    db::Statement::exec(sgbd->transaction(data::Db::Fatura),
                        QStringLiteral("INSERT INTO PROGRAMASP (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU) VALUES ('Setores', 'D', 0, 2, -1)"));
    EXPECT_FALSE(access.check(QStringLiteral("&Setores"), {0, 2, -1}, QStringLiteral("F")).proceed); // no finger step: no way in
    bool fingerIsTheUsers = false;
    access.setFingerprintStep([&] { return fingerIsTheUsers; });
    EXPECT_FALSE(access.check(QStringLiteral("&Setores"), {0, 2, -1}, QStringLiteral("F")).proceed);
    fingerIsTheUsers = true;
    EXPECT_TRUE(access.check(QStringLiteral("&Setores"), {0, 2, -1}, QStringLiteral("F")).proceed);
    EXPECT_TRUE(access.check(QStringLiteral("&Grupo"), {0, 3, 0}, QStringLiteral("F")).proceed); // other kinds go on
}
