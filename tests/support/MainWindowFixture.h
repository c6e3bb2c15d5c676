#pragma once

#include "SuiteFixture.h"

#include <access/ModuleAccess.h>
#include <access/TPrincipal.h>
#include <app/Application.h>
#include <app/ModuleCommands.h>
#include <data/ErrorHandler.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <data/TDados.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace testsupport {

// The main window as a user meets it: every module command wired, the session's rights
// applied, shown and active, so module windows open inside its window area; message boxes
// take the focus while they are up, and errors escaping a handler reach the application's
// error handler (in test programs whose main makes an app::Application). The windows
// belong to the main window and die with it, before the databases.
class MainWindowFixture : public SuiteFixture {
protected:
    explicit MainWindowFixture(int userCode = 1, const QString& userName = QStringLiteral("Administrador"))
        : SuiteFixture(true), session{true, userCode, userName, 0}, dados(*sgbd, prompter, session)
    {
        principal.setModuleAccess(&access);
        principal.setPrompter(&prompter);
        app::addModuleCommands(principal, {*sgbd, prompter, session, data::Clock::current(), exeDir.path(), {}}, dados);
        principal.enableCommands(userCode == 1, access.menuRights());
        principal.resize(1280, 900);
        principal.show();
        QApplication::setActiveWindow(&principal);
        prompter.setWhileShown([] {
            QWidget* active = QApplication::activeWindow();
            QApplication::setActiveWindow(nullptr);
            QApplication::setActiveWindow(active);
        });
        if (auto* application = qobject_cast<app::Application*>(qApp))
            application->setErrorHandler(&errors);
    }

    ~MainWindowFixture() override
    {
        if (auto* application = qobject_cast<app::Application*>(qApp))
            application->setErrorHandler(nullptr);
    }

    // Runs a menu command the way the user does: its shortcut when it has one, else the entry.
    void command(const QString& caption)
    {
        QAction* a = principal.command(caption);
        ASSERT_NE(a, nullptr) << caption.toStdString();
        ASSERT_TRUE(a->isEnabled()) << caption.toStdString();
        if (!a->shortcut().isEmpty())
            QTest::keySequence(&principal, a->shortcut());
        else
            a->trigger();
    }

    // The module window in front, as its own type.
    template <class W>
    W* front() const
    {
        QMdiSubWindow* sub = principal.mdiArea()->activeSubWindow();
        return sub ? qobject_cast<W*>(sub->widget()) : nullptr;
    }

    // A message box (or any other top-level window) took the focus and gave it back.
    void messageBoxClosed()
    {
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&principal);
    }

    data::Session session;
    data::TDados dados;
    acesso::ModuleAccess access{*sgbd, session};
    data::ErrorHandler errors{*sgbd, prompter};
    acesso::TPrincipal principal; // last: its windows go before what they use
};

} // namespace testsupport
