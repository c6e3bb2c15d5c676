/*
 * Keeps the PROGRAMASP table of programs and reads a user's rights on them. check looks a program
 * up by its cleaned caption, registers it on first use and, for kind "D", asks the injected finger
 * step before letting the command go on. menuRights joins the user's ACESSOSP rows with PROGRAMASP
 * positions, and mapMenu rebuilds every non-"P" row from the menu's entries. All work goes through
 * the Fatura transaction of m_sgbd, with the user taken from the shared session.
 */
#include "ModuleAccess.h"

#include <data/Session.h>
#include <data/Sgbd.h>
#include <data/TDados.h>
#include <db/DbError.h>
#include <db/Statement.h>

namespace acesso {

QString ModuleAccess::programName(const QString& caption)
{
    // The name is cut to 46 characters after trimming, so two captions that agree in their first
    // 46 characters name the same program.
    return data::LimpaTitulo(caption).trimmed().left(46);
}

AccessCheck ModuleAccess::check(const QString& caption, MenuPosition position, const QString& kind)
{
    const QString program = programName(caption);
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    // The lookup matches case-insensitively, and the stored name is trimmed first.
    db::Statement known(tr, QStringLiteral("SELECT RELATORIO FROM PROGRAMASP WHERE UPPER(TRIM(PROGRAMA)) = UPPER(:P)"));
    known.setParam(QStringLiteral("P"), program);
    known.open();
    // registeredKind comes from the row found before any insert. A program registered by this call
    // therefore has an empty kind, and its finger step first runs on a later call.
    const bool registered = known.fetch();
    const QString registeredKind = registered ? known.asString(0) : QString();
    known.close();
    if (!registered) {
        try {
            // Only kind's first character is stored; an empty kind stores an empty string.
            db::Statement::exec(tr,
                                QStringLiteral("insert into PROGRAMASP (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)\n"
                                               "values (:PROGRAMA, :RELATORIO, :MENUHORIZONTAL, :MENUVERTICAL, :SUBMENU)"),
                                {{QStringLiteral("PROGRAMA"), program},
                                 {QStringLiteral("RELATORIO"), kind.left(1)},
                                 {QStringLiteral("MENUHORIZONTAL"), position.menu},
                                 {QStringLiteral("MENUVERTICAL"), position.entry},
                                 {QStringLiteral("SUBMENU"), position.submenu}});
            tr.commitRetaining();
        } catch (const db::DbError&) {
            // Another workstation registered it meanwhile: the registration is not ours to report.
            tr.rollbackRetaining();
        }
    }
    // Rights are read for every program, new or not. proceed starts true, and only kind "D" can
    // turn it false; with no finger step set, such a program never proceeds.
    AccessCheck result{rights(caption), true};
    // Checked for every user, the administrator too: the finger must be the session's user's.
    if (registeredKind == u"D")
        result.proceed = m_fingerprintStep && m_fingerprintStep();
    return result;
}

records::Rights ModuleAccess::rights(const QString& caption)
{
    return records::readRights(m_sgbd, m_session.userCode, programName(caption));
}

std::vector<MenuRight> ModuleAccess::menuRights()
{
    db::Statement st(m_sgbd.transaction(data::Db::Fatura),
                     QStringLiteral("SELECT P.MENUHORIZONTAL, P.MENUVERTICAL, P.SUBMENU, TRIM(A.PROGRAMA) FROM ACESSOSP A\n"
                                    "JOIN PROGRAMASP P ON TRIM(P.PROGRAMA) = TRIM(A.PROGRAMA)\n"
                                    "WHERE A.OPERADOR = :OPERADOR AND (P.RELATORIO IS NULL OR P.RELATORIO <> 'P')"));
    st.setParam(QStringLiteral("OPERADOR"), m_session.userCode);
    st.open();
    std::vector<MenuRight> out;
    // Each row becomes the trimmed program name with its menu, entry and submenu. A null SUBMENU
    // becomes -1, the same value mapMenu treats as a top-level entry.
    while (st.fetch())
        out.push_back({st.asString(3),
                       {static_cast<int>(st.asInt64(0)), static_cast<int>(st.asInt64(1)), st.isNull(2) ? -1 : static_cast<int>(st.asInt64(2))}});
    return out;
}

QStringList ModuleAccess::mapMenu(const std::vector<MappedEntry>& entries)
{
    db::Transaction& tr = m_sgbd.transaction(data::Db::Fatura);
    // The delete is committed before any insert, so an entry that later fails stays out of the
    // table rather than bringing its old row back.
    db::Statement::exec(tr, QStringLiteral("DELETE FROM PROGRAMASP WHERE RELATORIO IS NULL OR RELATORIO <> 'P'"));
    tr.commitRetaining();
    QStringList failed;
    db::Statement ins(tr, QStringLiteral("insert into PROGRAMASP (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)\n"
                                         "values (:PROGRAMA, :RELATORIO, :MENUHORIZONTAL, :MENUVERTICAL, :SUBMENU)"));
    for (const auto& [caption, position, reportAs] : entries) {
        ins.setParam(QStringLiteral("PROGRAMA"), data::LimpaTituloMenu(caption).left(46));
        // A negative submenu marks a top-level entry, stored with kind "F". Sub-menu entries get a
        // null kind, which both menuRights and the delete above treat as a menu command.
        ins.setParam(QStringLiteral("RELATORIO"), position.submenu < 0 ? QVariant(QStringLiteral("F")) : QVariant());
        ins.setParam(QStringLiteral("MENUHORIZONTAL"), position.menu);
        ins.setParam(QStringLiteral("MENUVERTICAL"), position.entry);
        ins.setParam(QStringLiteral("SUBMENU"), position.submenu);
        // Each insert commits on its own. A failure rolls back just that row, records its reportAs
        // name, and the loop goes on; the statement is reused with fresh parameters each time.
        try {
            ins.execute();
            tr.commitRetaining();
        } catch (const db::DbError&) {
            tr.rollbackRetaining();
            failed << reportAs;
        }
    }
    return failed;
}

} // namespace acesso
