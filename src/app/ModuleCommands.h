#pragma once

#include <assets/TCad_Setores.h>

namespace acesso {
class TPrincipal;
}

namespace app {

// The menu commands of the module windows that exist, with their menu positions.
void addModuleCommands(acesso::TPrincipal& principal, const assets::TCad_Setores::Context& context);

} // namespace app
