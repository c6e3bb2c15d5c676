#pragma once

#include <access/TPrincipal.h>
#include <assets/TCad_Setores.h>
#include <data/Session.h>
#include <report/Registry.h>
#include <reports/ScreenAndPrinter.h>

#include <QDialog>
#include <functional>
#include <memory>

namespace app {

// A report's filter dialog kept for the session: it owns the report environment and the
// screen-and-printer output the dialog refers to, for as long as the dialog lives; launching
// shows it again, in front. The context's connections, prompter and session, and dados,
// must outlive it; the owner (the main window) owns the launcher.
class ReportDialogLauncher : public acesso::ReportLauncher {
public:
    using MakeDialog = std::function<std::unique_ptr<QDialog>(report::ReportEnv& env, reports::ReportOutput& output, QWidget* owner)>;

    ReportDialogLauncher(const assets::TCad_Setores::Context& c, data::TDados& dados, QWidget* owner, const MakeDialog& make)
        : m_env{c.sgbd, dados, c.session.userName, {}, {}}, m_output(c.prompter, owner), m_dialog(make(m_env, m_output, owner))
    {
    }
    void launch() override
    {
        m_dialog->show();
        m_dialog->raise();
        m_dialog->activateWindow();
    }

private:
    report::ReportEnv m_env;
    reports::ScreenAndPrinter m_output;
    std::unique_ptr<QDialog> m_dialog;
};

// A report command whose dialog, made as (env, prompter, output, owner), is made on first
// use and kept by the main window: the entry at `position` bears `caption` and passes the
// module check.
template <typename Dialog>
void addDialogCommand(acesso::TPrincipal& principal, const QString& caption, acesso::MenuPosition position,
                      const assets::TCad_Setores::Context& context, data::TDados& dados)
{
    principal.addReportCommand({caption, position, QStringLiteral("F"), [context, &dados](QWidget* owner) {
                                    data::Prompter& prompter = context.prompter;
                                    return std::make_unique<ReportDialogLauncher>(
                                        context, dados, owner, [&prompter](report::ReportEnv& env, reports::ReportOutput& output, QWidget* parent) {
                                            return std::make_unique<Dialog>(env, prompter, output, parent);
                                        });
                                }});
}

} // namespace app
