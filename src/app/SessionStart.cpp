/*
 * Drives the login and the session's set-up. run calls the caller's login function and returns an
 * exit code when no user comes back. Otherwise setUp prepares, in order: the schema, the session,
 * the company, the database log context, the user text, the command rights, the report catalogue,
 * the reminders and the start screen. Exceptions from either step go to the error handler.
 * commandsSet, passed by reference into setUp, tells run whether the user's commands were already
 * enabled, which decides whether the program ends or the session keeps running.
 */
#include "SessionStart.h"

#include "ExitSequence.h"
#include "ModuleCommands.h"

#include <access/ModuleAccess.h>
#include <access/TPrincipal.h>
#include <data/Prompter.h>
#include <data/ErrorHandler.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <data/TDados.h>
#include <db/Statement.h>

namespace app {

std::optional<int> SessionStart::run(const std::function<LoginAnswer()>& login)
{
    // Set by setUp only once the commands and catalogue are done. A failure before that point ends
    // the program; a failure after it leaves the session running.
    bool commandsSet = false;
    try {
        const LoginAnswer answer = login();
        // A cancelled login gives exit code 1 when it was refused for good, and 0 otherwise.
        if (!answer.user)
            return answer.endProgram ? 1 : 0;
        setUp(answer, commandsSet);
    } catch (const std::exception& e) {
        m.errors.ControleDeErroException(e);
        if (!commandsSet) {
            // Whatever the handler's question was answered, a window whose commands are not
            // the user's must not stay open. A session already logged is closed in the log.
            m.exit.endWithoutQuestion(m.session, m.principal.shortcutBarShown());
            return 1;
        }
    }
    return std::nullopt;
}

void SessionStart::setUp(const LoginAnswer& answer, bool& commandsSet)
{
    updateAssetSchema(m.sgbd, m.updateArgument);
    acesso::LoginRules rules(m.sgbd, m.prompter, m.clock);
    rules.startSession(*answer.user, m.session);
    if (answer.switchCompany) {
        // A missing or empty setting leaves the current company; a value that is not a number
        // becomes 0 through toInt.
        const QString company = m.dados.ConfigUsuario(QStringLiteral("CodEmpresaRel"), QString());
        if (!company.isEmpty())
            m.dados.MudaEmpresa(company.toInt());
    }
    QString logMarcacao;
    // Only when the module parameter exists and equals "S" is the user's code put into the
    // connection's USER_SESSION context under USUARIO.
    if (m.dados.ParametroModulo(QStringLiteral("LogMarcacao"), logMarcacao) && logMarcacao == u"S") {
        db::Statement context(m.sgbd.transaction(data::Db::Fatura),
                              QStringLiteral("select RDB$SET_CONTEXT('USER_SESSION', 'USUARIO', :CODIGO) from rdb$database"));
        context.setParam(QStringLiteral("CODIGO"), QString::number(m.session.userCode));
        context.open();
        context.fetch();
    }
    m.principal.setUserText(QStringLiteral("%1 - %2").arg(m.session.userCode).arg(m.session.userName));
    m.principal.enableCommands(m.session.userCode == 1, m.access.menuRights());
    showReportCatalogue(m.principal, m.sgbd);
    // From here on, a failure in the rest of set-up no longer ends the program.
    commandsSet = true;
    // The received-mail board is not part of this module yet: unread mail is announced.
    data::Prompter& prompter = m.prompter;
    m.principal.setShortcutBarShown(rules.sessionReminders(
        m.session.userCode, [&prompter] { prompter.information(QStringLiteral("Você tem mensagens não lidas no Correio Eletrônico Interno.")); }));
    m.principal.openStartScreen(m.sgbd.userIni().value(QStringLiteral("main"), QStringLiteral("tela")));
}

} // namespace app
