/*
 * Lists the assets in five columns: tag, name, model, brand and internal code. Instead of running
 * a query of its own, starting makes the listing follow the env's Produtos dataset, so it prints
 * that dataset's rows as they stand when the run begins.
 */
#include "TListaBens.h"

#include <data/TDados.h>

namespace reports {

TListaBens::TListaBens(report::ReportEnv& env) : Listing(env, {QStringLiteral("Listagem Bens")})
{
    // A factory that makes a column reader for the named field, returning its text.
    auto column = [](const char* field) { return [f = QString::fromLatin1(field)](const report::RowView& r) { return text(r, f); }; };
    addColumns({{QStringLiteral("Codigo"), 0, 60, column("PLACA")},
                {QStringLiteral("Descrição"), 64, 200, column("NOME")},
                {QStringLiteral("Modelo"), 268, 80, column("MODELO")},
                {QStringLiteral("Marca"), 352, 80, column("MARCA")},
                {QStringLiteral("Codigo Interno"), 436, 102,
                 [](const report::RowView& r) { return number(r, QStringLiteral("PRODUTO")); }, Qt::AlignRight | Qt::AlignVCenter}});
}

void TListaBens::starting()
{
    follow(m_env.dados.Produtos());
}

} // namespace reports
