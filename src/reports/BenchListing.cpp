/*
 * Builds the asset listing report. The constructor sets the base SQL and lays out the page header,
 * column header, detail, summary and footer bands. beforePrint prepares each run: it takes colours
 * from the company record, resets the count and total, and writes the optional unit filter into
 * the query. As each detail row prints, its hook counts the row and adds its VALOR for the
 * summary. The column header's hook restarts the zebra stripes on every page.
 */
#include "BenchListing.h"

#include <data/Sgbd.h>
#include <data/TDados.h>

namespace reports {

using namespace report;

namespace {

// Columns of the listing: left edge and width in units.
struct Col {
    double x, w;
};
// Each column starts four units after the previous one ends. For example, kName starts at 74, just
// after kCode's 0 to 70.
constexpr Col kCode{0, 70}, kName{74, 330}, kMake{408, 110}, kPlate{522, 80};

} // namespace

BenchListing::BenchListing(ReportEnv& env) : m_env(env), m_query(env.sgbd.transaction(data::Db::Bensat))
{
    // The empty third line (index 2) is a slot that beforePrint fills with the WHERE clause or
    // leaves empty.
    m_query.setSql(QStringLiteral("SELECT PRODUTO, NOME, MARCA, PLACA, VALOR\nFROM BENSATONIO\n\nORDER BY PRODUTO"));
    const double width = contentWidth();
    // The value column is placed against the right edge of the content, whatever the page width
    // is.
    const Col value{width - 100, 100};

    m_company = readCompany(env.dados);
    Band& header = addBand(BandKind::PageHeader, kCompanyBlockHeight);
    addCompanyBlock(header, m_company, width, QStringLiteral("Listagem de Bens"));

    FontStyle bold;
    bold.bold = true;
    Band& columns = addBand(BandKind::ColumnHeader, 18);
    columns.addText(QRectF(kCode.x, 0, kCode.w, 18), QStringLiteral("Código"), bold, Qt::AlignRight | Qt::AlignVCenter);
    columns.addText(QRectF(kName.x, 0, kName.w, 18), QStringLiteral("Descrição"), bold);
    columns.addText(QRectF(kMake.x, 0, kMake.w, 18), QStringLiteral("Marca"), bold);
    columns.addText(QRectF(kPlate.x, 0, kPlate.w, 18), QStringLiteral("Placa"), bold);
    columns.addText(QRectF(value.x, 0, value.w, 18), QStringLiteral("Valor"), bold, Qt::AlignRight | Qt::AlignVCenter);
    // Simple listings restart the stripes under every column header: each page starts white.
    columns.setBeforePrint([this](Band&, bool&) { m_zebra.start(); });

    Band& detail = addBand(BandKind::Detail, 15);
    // Builds a getter for text column n that reads the current row by index and trims its padding.
    auto text = [](int column) { return [column](const PrintContext& c) { return c.row->value(column).toString().trimmed(); }; };
    // The code prints as a plain integer. The data getter supplies the same number as a value
    // alongside the shown text.
    detail.addField(QRectF(kCode.x, 0, kCode.w, 15), [](const PrintContext& c) { return QString::number(c.row->value(0).toLongLong()); }, {},
                    Qt::AlignRight | Qt::AlignVCenter)
        .data = [](const PrintContext& c) { return QVariant(c.row->value(0).toLongLong()); };
    detail.addField(QRectF(kName.x, 0, kName.w, 15), text(1));
    detail.addField(QRectF(kMake.x, 0, kMake.w, 15), text(2));
    detail.addField(QRectF(kPlate.x, 0, kPlate.w, 15), text(3));
    detail.addField(QRectF(value.x, 0, value.w, 15), [](const PrintContext& c) { return formatAmount(c.row->value(4).toDouble()); }, {},
                    Qt::AlignRight | Qt::AlignVCenter)
        .data = [](const PrintContext& c) { return QVariant(c.row->value(4).toDouble()); };
    // Runs before each detail row prints: it picks the next stripe colour and feeds the count and
    // total that the summary shows.
    detail.setBeforePrint([this](Band& band, bool&) {
        band.setColour(m_zebra.next());
        ++m_count;
        m_total += m_query.value(4).toDouble();
    });

    Band& summary = addBand(BandKind::Summary, 24);
    summary.addLine(QPointF(0, 2), QPointF(width, 2));
    summary.addField(QRectF(0, 4, 300, 18), [this](const PrintContext&) { return QStringLiteral("Quantidade de bens: %1").arg(m_count); }, bold);
    // This box reaches 200 units left of the value column, so a long total still lines up on the
    // right with the values above it.
    summary.addField(QRectF(value.x - 200, 4, value.w + 200, 18),
                     [this](const PrintContext&) { return QStringLiteral("Total: ") + formatTotal(m_total); }, bold,
                     Qt::AlignRight | Qt::AlignVCenter);

    Band& footer = addBand(BandKind::PageFooter, kFooterHeight);
    addStandardFooter(footer, {env.runAt, env.userName, QStringLiteral("BenchListing")}, width);
}

void BenchListing::beforePrint()
{
    const QColor columnColour = reportColour(m_company.columnHeaderColour);
    m_zebra.setAlternate(reportColour(m_company.rowColour));
    band(BandKind::ColumnHeader)->setColour(columnColour);
    band(BandKind::PageFooter)->setColour(columnColour);
    // Resetting here keeps a second print or preview from adding to the previous run's count and
    // total.
    m_count = 0;
    m_total = 0;
    // A unit of 0 or below clears the WHERE line, so every unit is listed. The parameter is bound
    // in both cases.
    m_query.setLine(2, m_unit > 0 ? QStringLiteral("WHERE UNIDADE = :UNIDADE") : QString());
    m_query.setParam(QStringLiteral("UNIDADE"), m_unit);
}

} // namespace reports
