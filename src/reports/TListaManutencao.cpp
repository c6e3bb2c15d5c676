/*
 * Builds a banded report over a query on the MANUTENCAO table: a company header showing the
 * period, bold column titles, one group header per day, a striped detail line per occurrence, and
 * a summary with the total. The detail band's print hook adds each row's amount into m_total,
 * which beforePrint() clears at the start of every run before applying the company's colours to
 * the header and footer. setPeriod() only stores the text that the criteria line shows; it does
 * not touch the query.
 */
#include "TListaManutencao.h"

#include <data/Sgbd.h>
#include <db/Format.h>

namespace reports {

using namespace report;

namespace {

// Positions in the SELECT list built below (VALOR, BENSATONIO, DESCRICAO, DATA); reordering the
// statement lines needs the same change here.
enum Column { cValor, cBensatonio, cDescricao, cData };

struct Col {
    double x, w;
};
constexpr Col kBensatonio{0, 70}, kDescricao{80, 330};
constexpr double kValorWidth = 100;

} // namespace

TListaManutencao::TListaManutencao(ReportEnv& env) : m_query(env.sgbd.transaction(data::Db::Bensat))
{
    setTitle(QStringLiteral("Relatório do VORMEKA"));
    for (const QString& line : {QStringLiteral("SELECT "), QStringLiteral("MANUTENCAO.VALOR"), QStringLiteral(", MANUTENCAO.BENSATONIO"),
                                QStringLiteral(", MANUTENCAO.DESCRICAO"), QStringLiteral(", MANUTENCAO.DATA"), QStringLiteral("FROM MANUTENCAO"),
                                QStringLiteral("WHERE DATA BETWEEN :DATA1 AND :DATA2"), QString(), QStringLiteral("ORDER BY DATA"),
                                QStringLiteral("ASC")})
        m_query.addLine(line);
    const double width = contentWidth();
    // The value column is the last kValorWidth units of the content width: with a width of 700 it
    // spans 600 to 700, shared by its title, field and total.
    const Col valor{width - kValorWidth, kValorWidth};
    m_company = readCompany(env.dados);

    FontStyle bold;
    bold.bold = true;
    Band& header = addBand(BandKind::PageHeader, kCompanyBlockHeight);
    Element* criteria = addCompanyBlock(header, m_company, width, QStringLiteral("Listagem de Manutenções")).criteria;
    // Evaluated at print time, so the period given to setPeriod() after construction is the one
    // that appears.
    criteria->value = [this](const PrintContext&) { return QStringLiteral("Data: de %1 até %2").arg(m_from, m_to); };

    Band& columns = addBand(BandKind::ColumnHeader, 18);
    columns.addText(QRectF(kBensatonio.x, 0, kBensatonio.w, 18), QStringLiteral("Bensatônio"), bold);
    columns.addText(QRectF(kDescricao.x, 0, kDescricao.w, 18), QStringLiteral("Descrição"), bold);
    columns.addText(QRectF(valor.x, 0, valor.w, 18), QStringLiteral("Valor"), bold, Qt::AlignRight | Qt::AlignVCenter);
    // Each column header restarts the stripe sequence, so the first line under it gets the same
    // colour on every page.
    columns.setBeforePrint([this](Band&, bool&) { m_zebra.start(); });

    // One header per calendar day, whatever the time of the occurrences.
    Band& day = addGroup(16, QStringLiteral("DATA"));
    day.setExpression([](const RowView& r) { return QVariant(r.value(cData).toDateTime().date()); });
    day.addField(QRectF(0, 0, 120, 16), [](const PrintContext& c) { return c.row->value(cData).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")); },
                 bold);

    Band& detail = addBand(BandKind::Detail, 15);
    detail.addField(QRectF(kBensatonio.x, 0, kBensatonio.w, 15), [](const PrintContext& c) {
        // A null asset number prints blank rather than 0.
        return c.row->value(cBensatonio).isNull() ? QString() : QString::number(c.row->value(cBensatonio).toLongLong());
    });
    detail.addField(QRectF(kDescricao.x, 0, kDescricao.w, 15), [](const PrintContext& c) { return c.row->value(cDescricao).toString().trimmed(); });
    detail.addField(QRectF(valor.x, 0, valor.w, 15), [](const PrintContext& c) {
        return c.row->value(cValor).isNull() ? QString() : db::formatCurrency(c.row->value(cValor).toDouble());
    }, {}, Qt::AlignRight | Qt::AlignVCenter);
    // Runs once per printed row: the line takes the next stripe colour, and the amount from the
    // query's current row goes into the total shown in the summary.
    detail.setBeforePrint([this](Band& band, bool&) {
        band.setColour(m_zebra.next());
        m_total += m_query.value(cValor).toDouble();
    });

    Band& summary = addBand(BandKind::Summary, 20);
    summary.addText(QRectF(valor.x - 80, 2, 80, 16), QStringLiteral("Total:"), bold, Qt::AlignRight | Qt::AlignVCenter);
    // Read when the summary prints, after every detail hook has run.
    summary.addField(QRectF(valor.x, 2, valor.w, 16), [this](const PrintContext&) { return formatTotal(m_total); }, bold,
                     Qt::AlignRight | Qt::AlignVCenter);

    Band& footer = addBand(BandKind::PageFooter, kFooterHeight);
    addStandardFooter(footer, {env.runAt, env.userName, QStringLiteral("ListaManutencao")}, width);
}

void TListaManutencao::setPeriod(const QString& from, const QString& to)
{
    m_from = from;
    m_to = to;
}

void TListaManutencao::beforePrint()
{
    // Every run sums its own rows: a print from the preview or another "Tipo" starts again.
    m_total = 0;
    // The colours come from the company data read at construction; the column header and page
    // footer both take the column-header colour, and the alternate stripe takes the row colour.
    const QColor columnColour = reportColour(m_company.columnHeaderColour);
    m_zebra.setAlternate(reportColour(m_company.rowColour));
    band(BandKind::ColumnHeader)->setColour(columnColour);
    band(BandKind::PageFooter)->setColour(columnColour);
}

} // namespace reports
