#pragma once

#include <assets/TCad_Setores.h>

namespace acesso {
class FingerprintReader;
class TPrincipal;
}
namespace data {
class TDados;
class TSGBD;
}

namespace app {

// The menu commands of the module windows that exist, with their menu positions. The
// workstation's fingerprint reader (none: no reader) must outlive the main window.
void addModuleCommands(acesso::TPrincipal& principal, const assets::TCad_Setores::Context& context, data::TDados& dados,
                       acesso::FingerprintReader* reader = nullptr);

// Reads the stored reports again into the print-by-name commands under "&Relatório Dinâmico";
// none when they cannot be read.
void showReportCatalogue(acesso::TPrincipal& principal, data::TSGBD& sgbd);

} // namespace app
