/*
 * Defines the bands of a write-off listing on PeriodListing: column titles, a unit group with a
 * day-of-write-off group inside it, a two-line striped detail per asset, and footers for the day
 * and the unit. The detail hook adds each asset's value into both the day and unit totals and
 * counts it; the group header hooks zero a total as their group opens, and resetTotals() clears
 * all three. statement() supplies the SELECT whose column order Column mirrors, sorted so each
 * unit's and each day's rows come out together.
 */
#include "TListaSaidas.h"

namespace reports {

using namespace report;

namespace {

// Indexes into the SELECT list of statement(), in its order; a change to one needs the same change
// in the other.
enum Column { cPlaca, cPlaca2, cPlaca3, cNome, cModelo, cMarca, cValor, cObservacao, cUnidade, cBaixa };

// Renders only the date part, as day/month/year, for the day header and the day footer's label.
QString day(const QVariant& v)
{
    return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TListaSaidas::TListaSaidas(ReportEnv& env) : PeriodListing(env, QStringLiteral("Listagem de Baixas"))
{
    const double width = contentWidth();

    FontStyle bold;
    bold.bold = true;
    FontStyle small;
    small.pointSize = 7;
    constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The value column is the last 100 units of the content width, shared by its title and its
    // detail field.
    const double valueX = width - 100;
    Band& columns = addBand(BandKind::ColumnHeader, 18);
    columns.addText(QRectF(0, 0, 60, 18), QStringLiteral("Tombo"), bold);
    columns.addText(QRectF(63, 0, 330, 18), QStringLiteral("Descrição"), bold);
    columns.addText(QRectF(396, 0, 120, 18), QStringLiteral("Marca"), bold);
    columns.addText(QRectF(valueX, 0, 100, 18), QStringLiteral("Valor Aquisição"), bold, right);

    Band& unit = addGroup(20, QStringLiteral("UNIDADE"));
    // Groups on the raw UNIDADE value; the name shown in the header and footer comes from
    // unitName().
    unit.setExpression([](const RowView& r) { return r.value(cUnidade); });
    unit.addText(QRectF(0, 2, 50, 16), QStringLiteral("Unidade:"), bold);
    unit.addField(QRectF(52, 2, 450, 16), [this](const PrintContext& c) { return unitName(c.row->value(cUnidade)); }, bold);
    // Zeroed as each unit opens, so the unit footer shows only that unit's sum.
    unit.setBeforePrint([this](Band&, bool&) { m_totalUnid = 0; });

    // Days, not moments: write-offs at different hours of one day make one group.
    Band& date = addGroup(18, QString());
    date.setExpression([](const RowView& r) { return QVariant(r.value(cBaixa).toDateTime().date()); });
    date.addText(QRectF(10, 1, 90, 16), QStringLiteral("Data de Baixa:"), bold);
    date.addField(QRectF(102, 1, 100, 16), [](const PrintContext& c) { return day(c.row->value(cBaixa)); }, bold);
    // Zeroed as each day opens; restarting the zebra gives every day's first line the same colour.
    date.setBeforePrint([this](Band&, bool&) {
        m_totalData = 0;
        m_zebra.start();
    });

    Band& detail = addBand(BandKind::Detail, 30);
    // Makes a trimmed reader for one column, so the detail fields below differ only in their
    // column index.
    auto text = [](int column) { return [column](const PrintContext& c) { return c.row->value(column).toString().trimmed(); }; };
    detail.addField(QRectF(0, 0, 60, 15), text(cPlaca), bold);
    detail.addField(QRectF(63, 0, 330, 15), text(cNome), small);
    detail.addField(QRectF(396, 0, 120, 15), text(cMarca), small);
    detail.addField(QRectF(valueX, 0, 100, 15), [](const PrintContext& c) { return formatAmount(c.row->value(cValor).toDouble()); }, small, right);
    detail.addField(QRectF(0, 15, 45, 15), text(cPlaca2), small);
    detail.addField(QRectF(47, 15, 45, 15), text(cPlaca3), small);
    detail.addText(QRectF(95, 15, 40, 15), QStringLiteral("Modelo:"), small);
    detail.addField(QRectF(137, 15, 120, 15), text(cModelo), small);
    detail.addText(QRectF(260, 15, 60, 15), QStringLiteral("Observação:"), small);
    // simplified() folds line breaks and runs of spaces in the note into single spaces, keeping it
    // on one line.
    detail.addField(QRectF(322, 15, width - 322, 15), [](const PrintContext& c) { return c.row->value(cObservacao).toString().simplified(); }, small);
    // Runs once per printed asset on the query's current row: the value goes into both the day and
    // the unit total, and the count grows for the whole run, untouched by the group hooks.
    detail.setBeforePrint([this](Band& band, bool&) {
        band.setColour(m_zebra.next());
        const double value = m_query.value(cValor).toDouble();
        m_totalData += value;
        m_totalUnid += value;
        ++m_listed;
    });

    Band& dateFooter = addGroupFooter(date, 18);
    // The day's label and summed value, right-aligned across the full width.
    dateFooter.addField(QRectF(0, 1, width, 16), [this](const PrintContext& c) {
        return QStringLiteral("Total do dia  %1 = %2").arg(day(c.row->value(cBaixa)), formatTotal(m_totalData));
    }, bold, right);

    Band& unitFooter = addGroupFooter(unit, 22);
    unitFooter.addLine(QPointF(0, 1), QPointF(width, 1));
    // The assets listed so far in this run, up to the end of this unit: all of them at the
    // last unit.
    unitFooter.addField(QRectF(0, 3, width, 16), [this](const PrintContext& c) {
        // The first arg() fills %1 with the count; the second call then fills the lowest remaining
        // markers, %2 with the unit name and %3 with its total.
        return QStringLiteral("Total de Bens no relatório:  %1      Total da Unidade %2 = %3")
            .arg(m_listed)
            .arg(unitName(c.row->value(cUnidade)), formatTotal(m_totalUnid));
    }, bold);

    Band& footer = addBand(BandKind::PageFooter, kFooterHeight);
    // The standard footer gets an empty user name here.
    addStandardFooter(footer, {env.runAt, QString(), QStringLiteral("ListaSaidas")}, width);
}

QStringList TListaSaidas::statement() const
{
    // One list entry per statement line: the select, WHERE with the unit condition, the date
    // condition on BAIXA, then an order that keeps each unit's and each day's rows together for
    // the groups.
    return {QStringLiteral("SELECT PLACA, PLACA2, PLACA3, NOME, MODELO, MARCA, VALOR, OBSERVACAO, UNIDADE, BAIXA FROM BENSATONIO"),
            QStringLiteral("WHERE ") + PeriodUnits::unitCondition(QStringLiteral("UNIDADE")), PeriodUnits::dateCondition(QStringLiteral("BAIXA")),
            QStringLiteral(" ORDER BY UNIDADE, BAIXA, PLACA")};
}

void TListaSaidas::resetTotals()
{
    // Clears the day and unit sums as well as the run's asset count.
    m_totalUnid = m_totalData = 0;
    m_listed = 0;
}

} // namespace reports
