/*
 * Builds a two-column listing, code from GRUPO and description from DESCRICAO, over the env's
 * GrupoP data set, which is attached only in starting(), at the start of each run.
 */
#include "TListaGrupoBensat.h"

#include <data/TDados.h>

namespace reports {

TListaGrupoBensat::TListaGrupoBensat(report::ReportEnv& env) : Listing(env, {QStringLiteral("Listagem de Grupos Bensatoniais")})
{
    addColumns({{QStringLiteral("Codigo"), 0, 60, [](const report::RowView& r) { return number(r, QStringLiteral("GRUPO")); }},
                {QStringLiteral("Descrição"), 70, 400, [](const report::RowView& r) { return text(r, QStringLiteral("DESCRICAO")); }}});
}

void TListaGrupoBensat::starting()
{
    follow(m_env.dados.GrupoP());
}

} // namespace reports
