#include "MaintenanceListingCommand.h"

#include <access/TPrincipal.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <reports/ScreenAndPrinter.h>
#include <reports/TFiltroDataSimples.h>
#include <reports/TListaManutencao.h>

namespace app {

namespace {

// Holds what the dialog and its report refer to for as long as the dialog lives.
class MaintenanceListingLauncher : public acesso::ReportLauncher {
public:
    MaintenanceListingLauncher(const assets::TCad_Setores::Context& c, data::TDados& dados, QWidget* owner)
        : m_env{c.sgbd, dados, c.session.userName, {}, {}}, m_clock(c.clock), m_output(c.prompter, owner),
          m_dialog(std::make_unique<reports::TFiltroDataSimples>(
              [this] {
                  m_env.runAt = m_clock.now();
                  return std::make_unique<reports::TListaManutencao>(m_env);
              },
              m_output, owner))
    {
        m_dialog->setWindowTitle(QStringLiteral("Lista de Manutenções"));
    }
    void launch() override
    {
        m_dialog->show();
        m_dialog->raise();
        m_dialog->activateWindow();
    }

private:
    report::ReportEnv m_env;
    const data::Clock& m_clock;
    reports::ScreenAndPrinter m_output;
    std::unique_ptr<reports::TFiltroDataSimples> m_dialog;
};

} // namespace

void addMaintenanceListingCommand(acesso::TPrincipal& principal, const assets::TCad_Setores::Context& context, data::TDados& dados)
{
    principal.addReportCommand({QStringLiteral("Listagem de Manutenções"), {1, 11, -1}, QString(), [context, &dados](QWidget* owner) {
                                    return std::make_unique<MaintenanceListingLauncher>(context, dados, owner);
                                }});
}

} // namespace app
