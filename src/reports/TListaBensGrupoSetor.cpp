/*
 * Lists the assets of a range of units with their group and sector, ordered by sector description.
 * The statement is kept as lines, and setUnits rewrites the blank fourth line with a unit range
 * and binds both ends.
 */
#include "TListaBensGrupoSetor.h"

namespace reports {

using namespace report;

TListaBensGrupoSetor::TListaBensGrupoSetor(ReportEnv& env)
    : Listing(env, {QStringLiteral("Listagem Bens Bensatoniais"), true, false, QStringLiteral("xListaBensGrupoSetor")})
{
    // The lines are: 0 the select, 1 the group join, 2 the sector join, 3 the blank condition
    // line, and 4 the order. The inner join drops assets without a sector.
    query().setSql(QStringLiteral("select p.GRUPO, grupop.DESCRICAO, p.SETOR, setor.DESCRICAO DESCRICAO1, p.NOME, p.MARCA, p.MODELO, p.SERIAL, "
                                  "p.PLACA2, p.PLACA, p.ESTADO from bensatonio p\n"
                                  "left join grupop on (p.GRUPO=grupop.GRUPO)\n"
                                  "inner join setor on (p.SETOR=setor.SETOR)\n"
                                  "\n"
                                  "order by setor.DESCRICAO"));
    auto column = [](const char* field) { return [f = QString::fromLatin1(field)](const RowView& r) { return text(r, f); }; };
    addColumns({{QStringLiteral("Grupo"), 0, 110, column("DESCRICAO")},
                {QStringLiteral("Setor"), 114, 110, column("DESCRICAO1")},
                {QStringLiteral("Descrição"), 228, 190, [](const RowView& r) { return r.value(QStringLiteral("NOME")).toString().trimmed(); }},
                {QStringLiteral("Marca"), 422, 70, column("MARCA")},
                {QStringLiteral("Modelo"), 496, 70, column("MODELO")},
                {QStringLiteral("Série"), 570, 70, column("SERIAL")},
                {QStringLiteral("Bensat. Est"), 644, 50, column("PLACA")},
                {QStringLiteral("Bensat."), 698, 40, column("PLACA2")},
                {QStringLiteral("Estado"), 742, 43, column("ESTADO")}});
    // The default range is 0 to 0 until setUnits is called again.
    setUnits(0, 0);
}

void TListaBensGrupoSetor::setUnits(int from, int to)
{
    // The query is closed first so that the next run executes it again with the new bounds.
    query().close();
    // BETWEEN includes both ends.
    query().setLine(3, QStringLiteral("where p.unidade between :UNIDADE1 and :UNIDADE2"));
    query().setParam(QStringLiteral("UNIDADE1"), from);
    query().setParam(QStringLiteral("UNIDADE2"), to);
}

} // namespace reports
