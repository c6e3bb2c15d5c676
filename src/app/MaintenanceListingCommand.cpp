/*
 * Registers the maintenance listing as a report command. On first use its launcher builds a
 * date-range filter dialog, which makes a new maintenance listing over the launcher's report
 * environment each time it asks for one.
 */
#include "MaintenanceListingCommand.h"

#include "ReportDialogLauncher.h"

#include <reports/TFiltroDataSimples.h>
#include <reports/TListaManutencao.h>

namespace app {

void addMaintenanceListingCommand(acesso::TPrincipal& principal, const assets::TCad_Setores::Context& context, data::TDados& dados)
{
    // The empty module string means the entry has no module check. The lambda copies the context
    // but holds dados by reference.
    principal.addReportCommand({QStringLiteral("Listagem de Manutenções"), {1, 11, -1}, QString(), [context, &dados](QWidget* owner) {
                                    return std::make_unique<ReportDialogLauncher>(
                                        context, dados, owner, [](report::ReportEnv& env, reports::ReportOutput& output, QWidget* parent) {
                                            // The factory captures env by reference. This holds
                                            // because the launcher owns env for as long as it owns
                                            // this dialog.
                                            auto dialog = std::make_unique<reports::TFiltroDataSimples>(
                                                [&env] { return std::make_unique<reports::TListaManutencao>(env); },
                                                output, parent);
                                            dialog->setWindowTitle(QStringLiteral("Lista de Manutenções"));
                                            return dialog;
                                        });
                                }});
}

} // namespace app
