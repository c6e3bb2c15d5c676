/*
 * Sets up the asset listing for one sector within one unit, reading BENSATONIO with the unit and
 * sector bound as parameters. Rows print a code and a description, under a unit caption group that
 * starts a new page and a sector caption group beneath it. The unit and sector names come from
 * hashes that starting() reloads from FILIAL and SETOR before each run. setUnitAndSector only
 * rebinds the two parameters, so it can be called again between runs.
 */
#include "TListaBensSetor2.h"

#include <data/Maker.h>

namespace reports {

using namespace report;

// The footer has no code: the maker's address is printed in its place.
TListaBensSetor2::TListaBensSetor2(ReportEnv& env) : Listing(env, {QStringLiteral("Bens por Setor"), false, false, data::Maker::website()})
{
    query().setSql(QStringLiteral("SELECT * FROM BENSATONIO WHERE UNIDADE = :UNIDADE and SETOR = :SETOR ORDER BY UNIDADE, SETOR ASC"));
    addColumns({{QStringLiteral("Codigo"), 0, 70, [](const RowView& r) { return text(r, QStringLiteral("PLACA")); }},
                {QStringLiteral("Descrição"), 74, 464, [](const RowView& r) {
                     return joined(r, {QStringLiteral("NOME"), QStringLiteral("MODELO"), QStringLiteral("MARCA")}, QStringLiteral(", "));
                 }}});
    // A unit whose key is missing from m_units gets an empty caption, because QHash::value returns
    // a default-constructed string.
    Band& unit = addCaptionGroup(QStringLiteral("UNIDADE"), QStringLiteral("Unidade:"),
                                 [this](const RowView& r) { return m_units.value(r.value(QStringLiteral("UNIDADE")).toLongLong()); });
    unit.setForceNewPage(true);
    addCaptionGroup(QStringLiteral("SETOR"), QStringLiteral("Setor:"), [this](const RowView& r) {
        // Prints the sector number, " - ", then its name, e.g. "5 - " followed by the description
        // stored under key 5.
        return number(r, QStringLiteral("SETOR")) + QStringLiteral(" - ") + m_sectors.value(r.value(QStringLiteral("SETOR")).toLongLong());
    }, 10);
    // Binds both parameters from the start, so a run made before any setUnitAndSector call still
    // has values for them.
    setUnitAndSector(0, 0);
}

void TListaBensSetor2::setUnitAndSector(int unit, int sector)
{
    query().setParam(QStringLiteral("UNIDADE"), unit);
    query().setParam(QStringLiteral("SETOR"), sector);
}

void TListaBensSetor2::starting()
{
    db::Transaction& tr = m_env.sgbd.transaction(data::Db::Bensat);
    m_units = descriptions(tr, QStringLiteral("SELECT FILIAL, DESCRICAO FROM FILIAL"));
    m_sectors = descriptions(tr, QStringLiteral("SELECT SETOR, DESCRICAO FROM SETOR"));
}

} // namespace reports
