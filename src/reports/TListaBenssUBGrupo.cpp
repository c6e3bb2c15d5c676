/*
 * Lists assets by group and sub-group, reading BENSATONIO left-joined to SETOR for the sector
 * name. Each group footer and the closing summary total the items, the written-off items and their
 * values. setGroup fills the statement's blank line with the filter, and starting() loads the
 * group and sub-group names and zeroes the totals. detailPrinting adds each row to the group
 * totals. The group header clears them, and the group footer adds them to the grand total.
 */
#include "TListaBenssUBGrupo.h"

namespace reports {

using namespace report;

TListaBenssUBGrupo::Totals& TListaBenssUBGrupo::Totals::operator+=(const Totals& o)
{
    items += o.items;
    writtenOff += o.writtenOff;
    value += o.value;
    writtenOffValue += o.writtenOffValue;
    return *this;
}

QString TListaBenssUBGrupo::totalsText(const Totals& t)
{
    // Items 10 and written-off 2 give "Total de Bens: 10    Total Baixados: 2", followed by both
    // formatted values.
    return QStringLiteral("Total de Bens: %1    Total Baixados: %2    Valor dos Bens: R$ %3    Valor das Baixas: R$ %4")
        .arg(t.items)
        .arg(t.writtenOff)
        .arg(formatAmount(t.value), formatAmount(t.writtenOffValue));
}

TListaBenssUBGrupo::TListaBenssUBGrupo(ReportEnv& env)
    : Listing(env, {QStringLiteral("Listagem Bens por Grupo - SubGrupo Bensatonial"), true, true, QStringLiteral("ListaBenssUBGrupo")})
{
    // The blank third line is the slot that setGroup fills with the WHERE clause. ORDER BY then
    // stays last.
    query().setSql(QStringLiteral("SELECT PRODUTO, PLACA, NOME, ESTADO, modelo, marca, grupo, grupo1, DESCRICAO, COMPRA,BAIXA, VALOR, SERIAL FROM BENSATONIO\n"
                                  "LEFT join setor on (setor.setor=bensatonio.setor)\n"
                                  "\n"
                                  "ORDER BY GRUPO, GRUPO1, NOME"));
    const double width = contentWidth();
    auto column = [](const char* field) { return [f = QString::fromLatin1(field)](const RowView& r) { return text(r, f); }; };
    addColumns({{QStringLiteral("Codigo"), 0, 40, [](const RowView& r) { return number(r, QStringLiteral("PRODUTO")); }},
                {QStringLiteral("Placa"), 44, 50, column("PLACA")},
                {QStringLiteral("Descrição"), 98, 260,
                 [](const RowView& r) {
                     return joined(r, {QStringLiteral("NOME"), QStringLiteral("MODELO"), QStringLiteral("MARCA"), QStringLiteral("SERIAL")}, QStringLiteral(" "));
                 }},
                {QStringLiteral("Estado"), 362, 60, column("ESTADO")},
                {QStringLiteral("Setor"), 426, 170, column("DESCRICAO")},
                {QStringLiteral("Aquisição"), 600, 55, [](const RowView& r) { return date(r, QStringLiteral("COMPRA")); }},
                {QStringLiteral("Baixa em"), 659, 55, [](const RowView& r) { return date(r, QStringLiteral("BAIXA")); }},
                {QStringLiteral("Valor"), 718, 67,
                 [](const RowView& r) { return formatAmount(r.value(QStringLiteral("VALOR")).toDouble()); }, Qt::AlignRight | Qt::AlignVCenter}});

    Band& group = addCaptionGroup(QStringLiteral("GRUPO"), QStringLiteral("Grupo:"),
                                  [this](const RowView& r) { return m_groups.value(r.value(QStringLiteral("GRUPO")).toLongLong()); });
    // Clears the group totals at each group header, so a footer counts only its own group.
    group.setBeforePrint([this](Band&, bool&) { m_group = {}; });
    addCaptionGroup(QStringLiteral("GRUPO1"), QStringLiteral("Sub-Grupo:"),
                    [this](const RowView& r) { return m_subGroups.value(r.value(QStringLiteral("GRUPO1")).toLongLong()); }, 10);

    FontStyle bold;
    bold.bold = true;
    bold.pointSize = 8;
    Band& footer = addGroupFooter(group, 18);
    footer.addLine(QPointF(0, 1), QPointF(width, 1));
    footer.addField(QRectF(10, 3, width - 10, 14), [this](const PrintContext&) { return totalsText(m_group); }, bold);
    // Folds the group into the grand total just before its footer prints.
    footer.setBeforePrint([this](Band&, bool&) { m_grand += m_group; });
    Band& summary = addBand(BandKind::Summary, 20);
    summary.addLine(QPointF(0, 2), QPointF(width, 2));
    summary.addField(QRectF(10, 4, width - 10, 14), [this](const PrintContext&) { return totalsText(m_grand); }, bold);
    setGroup(std::nullopt, std::nullopt);
}

// Closes the query and drops old bindings first, so an earlier filter's values are not kept. A
// sub-group without a group is ignored, and no group leaves the slot empty to list everything.
void TListaBenssUBGrupo::setGroup(std::optional<int> group, std::optional<int> subGroup)
{
    Query& q = query();
    q.close();
    q.clearParams();
    if (!group) {
        q.setLine(2, QString());
        return;
    }
    q.setParam(QStringLiteral("GRUPO"), *group);
    if (!subGroup) {
        q.setLine(2, QStringLiteral("WHERE GRUPO=:GRUPO"));
        return;
    }
    q.setLine(2, QStringLiteral("WHERE GRUPO=:GRUPO AND GRUPO1=:GRUPO1"));
    q.setParam(QStringLiteral("GRUPO1"), *subGroup);
}

void TListaBenssUBGrupo::starting()
{
    db::Transaction& tr = m_env.sgbd.transaction(data::Db::Bensat);
    m_groups = descriptions(tr, QStringLiteral("SELECT GRUPO, DESCRICAO FROM GRUPOP"));
    m_subGroups = descriptions(tr, QStringLiteral("SELECT GRUPO, DESCRICAO FROM GRUPO1 ORDER BY DESCRICAO ASC"));
    m_group = m_grand = {};
}

void TListaBenssUBGrupo::detailPrinting()
{
    // Every row adds to the item count and total value. A row with a non-null BAIXA is also
    // counted, with the same value, as written off.
    const double value = query().value(QStringLiteral("VALOR")).toDouble();
    ++m_group.items;
    m_group.value += value;
    if (!query().value(QStringLiteral("BAIXA")).isNull()) {
        ++m_group.writtenOff;
        m_group.writtenOffValue += value;
    }
}

void TListaBenssUBGrupo::afterPrint()
{
    Listing::afterPrint();
    // Drops the sub-group names after the run; starting() reloads them before the next one.
    m_subGroups.clear();
}

} // namespace reports
