#include "ModuleCommands.h"

#include <access/TPrincipal.h>

namespace app {

void addModuleCommands(acesso::TPrincipal& principal, const assets::TCad_Setores::Context& context)
{
    using Command = acesso::TPrincipal::ModuleCommand;
    auto with = [context](std::function<records::Rights()> rights) {
        assets::TCad_Setores::Context c = context;
        c.rights = std::move(rights);
        return c;
    };
    principal.addModuleCommand(Command{QStringLiteral("&Cadastros"), {}, QStringLiteral("&Setores"), QKeySequence(Qt::CTRL | Qt::Key_S),
                                       {0, 2, -1}, QStringLiteral("F"), QStringLiteral("TCad_Setores"),
                                       [with](std::function<records::Rights()> rights) -> QWidget* {
                                           return assets::TCad_Setores::create(with(std::move(rights))).release();
                                       }});
}

} // namespace app
