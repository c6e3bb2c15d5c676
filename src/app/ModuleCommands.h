#pragma once

#include <assets/TCad_Setores.h>

namespace acesso {
class TPrincipal;
}
namespace data {
class TDados;
}

namespace app {

// The menu commands of the module windows that exist, with their menu positions.
void addModuleCommands(acesso::TPrincipal& principal, const assets::TCad_Setores::Context& context, data::TDados& dados);

} // namespace app
