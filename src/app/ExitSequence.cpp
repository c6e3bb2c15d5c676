/*
 * Ends the user's session in the database. closeRequested asks first; endWithoutQuestion asks
 * nothing and swallows failures. After a fatal database error both skip every write; otherwise
 * both go through stampExit, which clears the user's IPs, stamps the exit time and shortcut-bar
 * flag, closes the login-log row and disconnects. updateAssetSchema runs each schema statement on
 * its own, so one failure never stops the rest.
 */
#include "ExitSequence.h"

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <db/DbError.h>
#include <db/Statement.h>

namespace app {

bool ExitSequence::closeRequested(const data::Session& session, bool shortcutBarShown)
{
    // Here true closes the window at once, with no question and no writes.
    if (m_sgbd.erroFinal())
        return true;
    if (!m_prompter.confirm(QStringLiteral("Você gostaria realmente de Sair do Sistema?")))
        return false;
    stampExit(session, shortcutBarShown);
    return true;
}

void ExitSequence::endWithoutQuestion(const data::Session& session, bool shortcutBarShown) noexcept
{
    if (m_sgbd.erroFinal())
        return;
    try {
        stampExit(session, shortcutBarShown);
    } catch (const std::exception&) {
        // The program ends all the same; a database that no longer answers keeps its rows.
    }
}

void ExitSequence::stampExit(const data::Session& session, bool shortcutBarShown)
{
    // An inactive session leaves both rows and the connection untouched.
    if (!session.active)
        return;
    const QDateTime now = m_clock.now();
    // Both updates share one transaction, committed once, so the log row is written only if the
    // user row succeeded.
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    db::Statement::exec(tr,
                        QStringLiteral("UPDATE USUARIOS SET IPLOCAL = '', IP = '', DATASAIDA = :DATA, HORASAIDA = :HORA, BARRAPROG = :BARRA\n"
                                       "WHERE CODIGO = :CODIGO"),
                        {{QStringLiteral("DATA"), now.date()},
                         {QStringLiteral("HORA"), now},
                         {QStringLiteral("BARRA"), shortcutBarShown ? QStringLiteral("S") : QStringLiteral("N")},
                         {QStringLiteral("CODIGO"), session.userCode}});
    // This session's row, by the key the server gave it at login.
    db::Statement::exec(tr, QStringLiteral("UPDATE LOGUSUARIO SET SAIDA = :SAIDA\nWHERE INDICE = :INDICE"),
                        {{QStringLiteral("SAIDA"), now}, {QStringLiteral("INDICE"), session.logIndex}});
    // The commit comes before the disconnect so the stamps are kept.
    tr.commitRetaining();
    m_sgbd.disconnect(data::Db::Fatura);
}

void updateAssetSchema(data::TSGBD& sgbd, bool updateArgument)
{
    QStringList statements;
    if (updateArgument)
        statements << QStringLiteral("ALTER TABLE BENSATONIO ADD PLACA3 VARCHAR(8)");
    statements << QStringLiteral("ALTER TABLE TRANSFERENCIA ADD RESPONSAVEL VARCHAR(50)")
               << QStringLiteral("ALTER TABLE TRANSFERENCIA ADD UNIDADE VARCHAR(50)");
    for (const QString& sql : statements) {
        try {
            // A fresh transaction per statement, so each one commits or fails by itself.
            db::Transaction& tr = sgbd.transaction(data::Db::Bensat);
            db::Statement(tr, sql, db::ParamStyle::Raw).execute();
            tr.commitRetaining();
        } catch (const std::exception&) {
            // Already there, or not allowed: the program goes on as it is.
        }
    }
}

} // namespace app
