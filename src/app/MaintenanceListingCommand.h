#pragma once

#include <assets/TCad_Setores.h>

namespace acesso {
class TPrincipal;
}
namespace data {
class TDados;
}

namespace app {

// "Listagem de Manutenções": the simple date-range dialog titled "Lista de Manutenções" over
// the maintenance listing, with no module check; made on first use and kept by the main
// window, which owns it. The context's connections, prompter, session and clock, and dados,
// must outlive the main window's commands.
void addMaintenanceListingCommand(acesso::TPrincipal& principal, const assets::TCad_Setores::Context& context, data::TDados& dados);

} // namespace app
