/*
 * Lists acquisitions grouped by unit, then by purchase day, with alternating row colours and a
 * value total in the summary. statement() supplies the SQL lines, taking the unit and date
 * conditions from PeriodUnits. The Column enum gives the select list's order, by which every field
 * reads its value. The detail band's before-print adds each row's VALOR to m_total, which the
 * summary prints. The row colours restart at each day.
 */
#include "TListaEntradas.h"

namespace reports {

using namespace report;

namespace {

struct Col {
    double x, w;
};
constexpr Col kTombo{0, 60}, kNome{63, 200}, kModelo{266, 80}, kMarca{349, 80}, kSetor{432, 120}, kNf{555, 70};

// Must match the select list in statement(), because fields read values by index.
enum Column { cNome, cModelo, cMarca, cValor, cPlaca, cCompra, cUnidade, cSetor, cNf };

} // namespace

TListaEntradas::TListaEntradas(ReportEnv& env) : PeriodListing(env, QStringLiteral("Listagem Aquisições"))
{
    const double width = contentWidth();
    // Valor starts 3 units after the Nota Fiscal column ends (555 + 70 + 3 = 628) and runs to the
    // page's right edge, e.g. 147 units wide on a 775-unit line.
    const Col valor{kNf.x + kNf.w + 3, width - (kNf.x + kNf.w + 3)};

    FontStyle bold;
    bold.bold = true;
    FontStyle small;
    small.pointSize = 7;
    constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Band& columns = addBand(BandKind::ColumnHeader, 18);
    const std::pair<Col, const char16_t*> titles[] = {{kTombo, u"Tombo"}, {kNome, u"Descrição"}, {kModelo, u"Modelo"},  {kMarca, u"Marca"},
                                                      {kSetor, u"Setor"}, {kNf, u"Nota Fiscal"}};
    for (const auto& [c, t] : titles)
        columns.addText(QRectF(c.x, 0, c.w, 18), QString::fromUtf16(t), bold);
    columns.addText(QRectF(valor.x, 0, valor.w, 18), QStringLiteral("Valor"), bold, right);

    Band& unit = addGroup(20, QStringLiteral("UNIDADE"));
    unit.setExpression([](const RowView& r) { return r.value(cUnidade); });
    unit.addText(QRectF(0, 2, 50, 16), QStringLiteral("Unidade:"), bold);
    // The unit name is whatever unitName returns for the row's UNIDADE value.
    unit.addField(QRectF(52, 2, 450, 16), [this](const PrintContext& c) { return unitName(c.row->value(cUnidade)); }, bold);

    // Days, not moments: purchases at different hours of one day make one group.
    Band& day = addGroup(18, QString());
    // The key is the purchase date without its time, so purchases at 09:00 and 15:00 on one day
    // print under a single heading.
    day.setExpression([](const RowView& r) { return QVariant(r.value(cCompra).toDateTime().date()); });
    day.addText(QRectF(10, 1, 110, 16), QStringLiteral("Data de Aquisição:"), bold);
    day.addField(QRectF(122, 1, 100, 16), [](const PrintContext& c) { return c.row->value(cCompra).toDate().toString(QStringLiteral("dd/MM/yyyy")); }, bold);
    // Restarts the row colouring at each day, so every day's list begins with the same colour.
    day.setBeforePrint([this](Band&, bool&) { m_zebra.start(); });

    Band& detail = addBand(BandKind::Detail, 15);
    auto text = [](int column) { return [column](const PrintContext& c) { return c.row->value(column).toString().trimmed(); }; };
    detail.addField(QRectF(kTombo.x, 0, kTombo.w, 15), text(cPlaca), small);
    detail.addField(QRectF(kNome.x, 0, kNome.w, 15), text(cNome), small);
    detail.addField(QRectF(kModelo.x, 0, kModelo.w, 15), text(cModelo), small);
    detail.addField(QRectF(kMarca.x, 0, kMarca.w, 15), text(cMarca), small);
    detail.addField(QRectF(kSetor.x, 0, kSetor.w, 15), text(cSetor), small);
    detail.addField(QRectF(kNf.x, 0, kNf.w, 15), text(cNf), small);
    detail.addField(QRectF(valor.x, 0, valor.w, 15), [](const PrintContext& c) { return formatAmount(c.row->value(cValor).toDouble()); }, small, right);
    // Runs for each detail row. It picks the next alternating colour and adds the row's VALOR to
    // the running total.
    detail.setBeforePrint([this](Band& band, bool&) {
        band.setColour(m_zebra.next());
        m_total += m_query.value(cValor).toDouble();
    });

    Band& summary = addBand(BandKind::Summary, 22);
    summary.addLine(QPointF(0, 1), QPointF(width, 1));
    summary.addText(QRectF(kNf.x, 3, kNf.w, 16), QStringLiteral("Total"), bold);
    // The summary prints the accumulated m_total for all listed rows.
    summary.addField(QRectF(valor.x, 3, valor.w, 16), [this](const PrintContext&) { return formatTotal(m_total); }, bold, right);

    Band& footer = addBand(BandKind::PageFooter, kFooterHeight);
    addStandardFooter(footer, {env.runAt, env.userName, QStringLiteral("ListaEntradas")}, width);
}

QStringList TListaEntradas::statement() const
{
    // A left join: an asset bought without a sector is listed (sector blank) and counted.
    return {QStringLiteral("Select BENSATONIO.NOME, BENSATONIO.MODELO, BENSATONIO.MARCA, BENSATONIO.VALOR, BENSATONIO.PLACA, "
                           "BENSATONIO.COMPRA, BENSATONIO.UNIDADE, SETOR.DESCRICAO, BENSATONIO.NF"),
            QStringLiteral("from BENSATONIO"),
            QStringLiteral("LEFT JOIN SETOR Setor ON ( Setor.SETOR = BENSATONIO.SETOR )"),
            QStringLiteral("WHERE ") + PeriodUnits::unitCondition(QStringLiteral("Bensatonio.UNIDADE")),
            PeriodUnits::dateCondition(QStringLiteral("Bensatonio.COMPRA")),
            QStringLiteral(" ORDER BY Bensatonio.UNIDADE, Bensatonio.COMPRA, Bensatonio.PLACA")};
}

} // namespace reports
