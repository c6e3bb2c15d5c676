#pragma once

#include <access/TPrincipal.h>
#include <assets/TCad_Setores.h>
#include <data/Session.h>
#include <report/Registry.h>
#include <reports/ScreenAndPrinter.h>

#include <memory>

namespace app {

// A report dialog made as (env, prompter, output, owner) and what it refers to, held for
// as long as the dialog lives: its report env over the session's connections and the
// screen-and-printer output. Shown and brought to the front on every launch; modal or not
// as the dialog sets itself. The context's connections, prompter and session, and dados,
// must outlive it; the dialog's parent is the main window.
template <typename Dialog>
class EnvDialogLauncher : public acesso::ReportLauncher {
public:
    EnvDialogLauncher(const assets::TCad_Setores::Context& c, data::TDados& dados, QWidget* owner)
        : m_env{c.sgbd, dados, c.session.userName, {}, {}}, m_output(c.prompter, owner),
          m_dialog(std::make_unique<Dialog>(m_env, c.prompter, m_output, owner))
    {
    }
    void launch() override
    {
        m_dialog->show();
        m_dialog->raise();
        m_dialog->activateWindow();
    }
    Dialog& dialog() { return *m_dialog; }

private:
    report::ReportEnv m_env;
    reports::ScreenAndPrinter m_output;
    std::unique_ptr<Dialog> m_dialog;
};

// A report command whose dialog is made on first use and kept by the main window: the
// entry at `position` bears `caption` and passes the module check.
template <typename Dialog>
void addDialogCommand(acesso::TPrincipal& principal, const QString& caption, acesso::MenuPosition position,
                      const assets::TCad_Setores::Context& context, data::TDados& dados)
{
    principal.addReportCommand({caption, position, QStringLiteral("F"), [context, &dados](QWidget* owner) {
                                    return std::make_unique<EnvDialogLauncher<Dialog>>(context, dados, owner);
                                }});
}

} // namespace app
