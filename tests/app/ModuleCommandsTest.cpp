/*
 * Checks the module command wiring without a full application window. A main window with module
 * access for an ADMIN session gets its commands from app::addModuleCommands, which receives the
 * fixture's database, prompter, session, current clock and executable directory. The commands are
 * then enabled. The "&Bensatonio" command must carry Ctrl+P, and triggering it must open one MDI
 * subwindow whose asset window is on PRODUTO 200.
 */
#include "support/SuiteFixture.h"

#include <access/ModuleAccess.h>
#include <access/TPrincipal.h>
#include <app/ModuleCommands.h>
#include <assets/TCad_Bensat.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <data/TDados.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

class ModuleCommandsTest : public testsupport::SuiteFixture {
protected:
    ModuleCommandsTest() : SuiteFixture(true) {}
    data::Session session{true, 1, QStringLiteral("ADMIN"), 0};
};

TEST_F(ModuleCommandsTest, BensatonioOpensTheAssetWindowOnTheNewestAsset)
{
    acesso::TPrincipal principal;
    acesso::ModuleAccess access(*sgbd, session);
    principal.setModuleAccess(&access);
    data::TDados dados(*sgbd, prompter, session);
    // The data module is passed in as well as the context, and is built over the same database,
    // prompter and session.
    app::addModuleCommands(principal, {*sgbd, prompter, session, data::Clock::current(), exeDir.path(), {}}, dados);
    principal.enableCommands(true, {});
    QAction* bensatonio = principal.command(QStringLiteral("&Bensatonio"));
    ASSERT_NE(bensatonio, nullptr);
    EXPECT_EQ(bensatonio->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // Triggering the command must add exactly one subwindow, and its widget must be the asset
    // window.
    bensatonio->trigger();
    ASSERT_EQ(principal.mdiArea()->subWindowList().size(), 1);
    auto* form = qobject_cast<assets::TCad_Bensat*>(principal.mdiArea()->subWindowList().first()->widget());
    ASSERT_NE(form, nullptr);
    // The expected code 200 is the newest asset in the fixture's data.
    EXPECT_EQ(form->bensat().dataset().field(QStringLiteral("PRODUTO")).asInt(), 200);
}

} // namespace
