#pragma once

#include <assets/TCad_Setores.h>

namespace acesso {
class TPrincipal;
}
namespace data {
class TDados;
}

namespace app {

// The asset listings of "&Relatórios": the plain lists of sectors, groups and assets and
// the alphabetical listing previewed at once, the listings by group, sector and supplier
// through one shared criteria dialog, by group and sub-group, by group and sector and the
// acquisitions of a period (one shared period-and-units dialog).
// Reports and dialogs are made on first use and owned by the main window's commands. The
// context's connections, prompter and session, and dados, must outlive the main window.
void addListingCommands(acesso::TPrincipal& principal, const assets::TCad_Setores::Context& context, data::TDados& dados);

} // namespace app
