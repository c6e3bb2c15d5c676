/*
 * Registers the valuation report command on the main window; its factory builds a report dialog
 * launcher whose own factory creates the valuation filter dialog with the context's prompter.
 */
#include "ValuationCommand.h"

#include "ReportDialogLauncher.h"

#include <reports/TFiltroBensatonio.h>

namespace app {

void addValuationCommand(acesso::TPrincipal& principal, const assets::TCad_Setores::Context& context, data::TDados& dados)
{
    principal.addReportCommand({QStringLiteral("Avaliação Bensatonial"), {1, 5, -1}, QStringLiteral("F"), [context, &dados](QWidget* owner) {
                                    return std::make_unique<ReportDialogLauncher>(
                                        context, dados, owner, [&context](report::ReportEnv& env, reports::ReportOutput& output, QWidget* parent) {
                                            return std::make_unique<reports::TFiltroBensatonio>(env, context.prompter, output, parent);
                                        });
                                }});
}

} // namespace app
