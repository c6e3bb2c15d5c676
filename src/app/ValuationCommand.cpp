#include "ValuationCommand.h"

#include <access/TPrincipal.h>
#include <data/Session.h>
#include <reports/ScreenAndPrinter.h>
#include <reports/TFiltroBensatonio.h>

namespace app {

namespace {

// Holds what the dialog refers to for as long as the dialog lives.
class ValuationLauncher : public acesso::ReportLauncher {
public:
    ValuationLauncher(const assets::TCad_Setores::Context& c, data::TDados& dados, QWidget* owner)
        : m_env{c.sgbd, dados, c.session.userName, {}, {}}, m_output(c.prompter, owner),
          m_dialog(std::make_unique<reports::TFiltroBensatonio>(m_env, c.prompter, m_output, owner))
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
    std::unique_ptr<reports::TFiltroBensatonio> m_dialog;
};

} // namespace

void addValuationCommand(acesso::TPrincipal& principal, const assets::TCad_Setores::Context& context, data::TDados& dados)
{
    principal.addReportCommand({QStringLiteral("Avaliação Bensatonial"), {1, 5, -1}, QStringLiteral("F"), [context, &dados](QWidget* owner) {
                                    return std::make_unique<ValuationLauncher>(context, dados, owner);
                                }});
}

} // namespace app
