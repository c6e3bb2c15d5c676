#pragma once

#include <assets/TCad_Setores.h>

namespace acesso {
class TPrincipal;
}
namespace data {
class TDados;
}

namespace app {

// "Avaliação Bensatonial": the valuation's filter dialog, made on first use, kept and
// brought to the front by the main window, which owns it. The context's connections,
// prompter and session, and dados, must outlive the main window's commands.
void addValuationCommand(acesso::TPrincipal& principal, const assets::TCad_Setores::Context& context, data::TDados& dados);

} // namespace app
