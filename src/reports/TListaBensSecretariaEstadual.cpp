/*
 * Lists every asset by name with its group, sector, tags, condition, purchase date and value. The
 * value column runs through valorDeprec, using the company UF read in starting, so the value is
 * reduced by condition only when the UF is "GO".
 */
#include "TListaBensSecretariaEstadual.h"

#include <data/TDados.h>

namespace reports {

using namespace report;

double TListaBensSecretariaEstadual::valorDeprec(double valor, const QString& estado, const QString& uf)
{
    // The UF must already be trimmed and uppercased; starting does this.
    if (uf != u"GO")
        return valor;
    // For example, " regular " becomes "REGULAR", and a value of 1000 returns 700.
    const QString state = estado.trimmed().toUpper();
    if (state == u"BOM")
        return valor * 0.9;
    if (state == u"REGULAR")
        return valor * 0.7;
    if (state == u"RUIM")
        return valor * 0.3;
    if (state == QStringLiteral("PÉSSIMO"))
        return valor * 0.2;
    // Any other or empty condition keeps the full value.
    return valor;
}

TListaBensSecretariaEstadual::TListaBensSecretariaEstadual(ReportEnv& env)
    : Listing(env, {QStringLiteral("Listagem Bens Bensatoniais por Ordem Alfabetica"), true, false, QStringLiteral("xListaBensSecretariaEstadual")})
{
    query().setSql(QStringLiteral("select setor.descricao desc_setor, p.GRUPO, grupop.DESCRICAO, p.NOME, p.MARCA, p.MODELO, p.SERIAL, p.PLACA2, "
                                  "p.PLACA, p.ESTADO, p.COMPRA, p.VALOR from bensatonio p\n"
                                  "left join grupop on (p.GRUPO=grupop.GRUPO)\n"
                                  "left join setor on (p.SETOR=setor.SETOR)\n"
                                  "order by p.NOME"));
    auto column = [](const char* field) { return [f = QString::fromLatin1(field)](const RowView& r) { return text(r, f); }; };
    addColumns({{QStringLiteral("Grupo"), 0, 90, column("DESCRICAO")},
                {QStringLiteral("Descrição"), 94, 170, [](const RowView& r) { return r.value(QStringLiteral("NOME")).toString().trimmed(); }},
                {QStringLiteral("Setor"), 268, 90, column("DESC_SETOR")},
                {QStringLiteral("Marca"), 362, 55, column("MARCA")},
                {QStringLiteral("Modelo"), 421, 55, column("MODELO")},
                {QStringLiteral("Série"), 480, 60, column("SERIAL")},
                {QStringLiteral("Bensat. Est"), 544, 48, column("PLACA")},
                {QStringLiteral("Bensat."), 596, 40, column("PLACA2")},
                {QStringLiteral("Estado"), 640, 50, column("ESTADO")},
                {QStringLiteral("Aquisição"), 694, 46, [](const RowView& r) { return date(r, QStringLiteral("COMPRA")); }},
                {QStringLiteral("Valor"), 740, 45,
                 [this](const RowView& r) {
                     // m_uf is empty until starting runs, so this gives the full value before
                     // then.
                     return formatAmount(valorDeprec(r.value(QStringLiteral("VALOR")).toDouble(), r.value(QStringLiteral("ESTADO")).toString(), m_uf));
                 },
                 Qt::AlignRight | Qt::AlignVCenter}});
}

void TListaBensSecretariaEstadual::starting()
{
    // Read on every run, so a change to the company UF shows on the next print.
    m_uf = m_env.dados.companyValue(QStringLiteral("UF")).trimmed().toUpper();
}

} // namespace reports
