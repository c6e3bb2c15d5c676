/*
 * Lists every transfer of one asset, read from the Bensat transaction in order of date and then
 * transfer number. The constructor lays out a page header with the company block, a bold column
 * header, a 15-unit detail line and the standard footer. beforePrint applies the company's colours
 * and binds the asset set by setAsset. The column header's before-print restarts the zebra, and
 * each detail line takes the next colour from it.
 */
#include "TRelTransferencia.h"

#include <data/Sgbd.h>
#include <data/TDados.h>

namespace reports {

using namespace report;

namespace {

struct Col {
    double x, w;
};
// The x positions and widths are in report units, with a 4-unit gap after each column (0+70=70,
// next at 74; 74+30=104, next at 108). The last fixed column ends at 606. Produto is not fixed: it
// is placed against the right edge of the content width.
constexpr Col kData{0, 70}, kOrig{74, 30}, kOrigem{108, 230}, kDest{342, 30}, kDestino{376, 230};

} // namespace

TRelTransferencia::TRelTransferencia(ReportEnv& env) : m_query(env.sgbd.transaction(data::Db::Bensat))
{
    setTitle(QStringLiteral("Listagem de Transferências"));
    m_query.setSql(QStringLiteral("SELECT T.DATA, T.SETOR_ORIG, SO.DESCRICAO AS ORIGEM, T.SETOR_DEST, SD.DESCRICAO AS DESTINO, T.PRODUTO\n"
                                  "FROM TRANSFERENCIA T LEFT JOIN SETOR SO ON (T.SETOR_ORIG=SO.SETOR)\n"
                                  "LEFT JOIN SETOR SD ON (T.SETOR_DEST=SD.SETOR)\n"
                                  "WHERE T.PRODUTO = :PRODUTO\nORDER BY T.DATA, T.TRANSFERENCIA"));
    const double width = contentWidth();
    const Col produto{width - 90, 90};
    m_company = readCompany(env.dados);
    Band& header = addBand(BandKind::PageHeader, kCompanyBlockHeight);
    addCompanyBlock(header, m_company, width, QStringLiteral("Listagem de Transferências"));

    FontStyle bold;
    bold.bold = true;
    Band& columns = addBand(BandKind::ColumnHeader, 18);
    const std::pair<Col, const char16_t*> titles[] = {{kData, u"Data"},       {kOrig, u"Nº"},         {kOrigem, u"Setor Origem"},
                                                      {kDest, u"Nº"},         {kDestino, u"Setor Destino"}, {produto, u"Produto"}};
    for (const auto& [c, t] : titles)
        columns.addText(QRectF(c.x, 0, c.w, 18), QString::fromUtf16(t), bold);
    // Restarting on every column header gives every page the same first row colour.
    columns.setBeforePrint([this](Band&, bool&) { m_zebra.start(); });

    Band& detail = addBand(BandKind::Detail, 15);
    auto number = [](int column) {
        // A null sector number prints blank instead of "0", which toLongLong would give.
        return [column](const PrintContext& c) { return c.row->value(column).isNull() ? QString() : QString::number(c.row->value(column).toLongLong()); };
    };
    auto text = [](int column) { return [column](const PrintContext& c) { return c.row->value(column).toString().trimmed(); }; };
    // A null date gives an invalid QDate, whose string is empty.
    detail.addField(QRectF(kData.x, 0, kData.w, 15),
                    [](const PrintContext& c) { return c.row->value(0).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")); });
    detail.addField(QRectF(kOrig.x, 0, kOrig.w, 15), number(1));
    detail.addField(QRectF(kOrigem.x, 0, kOrigem.w, 15), text(2));
    detail.addField(QRectF(kDest.x, 0, kDest.w, 15), number(3));
    detail.addField(QRectF(kDestino.x, 0, kDestino.w, 15), text(4));
    detail.addField(QRectF(produto.x, 0, produto.w, 15), number(5));
    detail.setBeforePrint([this](Band& band, bool&) { band.setColour(m_zebra.next()); });

    Band& footer = addBand(BandKind::PageFooter, kFooterHeight);
    addStandardFooter(footer, {env.runAt, env.userName, QStringLiteral("TRelTransferencia")}, width);
}

void TRelTransferencia::beforePrint()
{
    // The colours come from the company data read in the constructor and are applied on each
    // print. The page footer shares the column header's colour.
    const QColor columnColour = reportColour(m_company.columnHeaderColour);
    m_zebra.setAlternate(reportColour(m_company.rowColour));
    band(BandKind::ColumnHeader)->setColour(columnColour);
    band(BandKind::PageFooter)->setColour(columnColour);
    m_query.setParam(QStringLiteral("PRODUTO"), m_asset);
}

} // namespace reports
