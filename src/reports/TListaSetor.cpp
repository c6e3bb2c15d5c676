/*
 * Same two-column listing as the group list, with codes from SETOR, over the env's Setor data set,
 * which starting() attaches as each run begins.
 */
#include "TListaSetor.h"

#include <data/TDados.h>

namespace reports {

TListaSetor::TListaSetor(report::ReportEnv& env) : Listing(env, {QStringLiteral("Listagem de Setores")})
{
    addColumns({{QStringLiteral("Codigo"), 0, 60, [](const report::RowView& r) { return number(r, QStringLiteral("SETOR")); }},
                {QStringLiteral("Descrição"), 70, 400, [](const report::RowView& r) { return text(r, QStringLiteral("DESCRICAO")); }}});
}

void TListaSetor::starting()
{
    follow(m_env.dados.Setor());
}

} // namespace reports
