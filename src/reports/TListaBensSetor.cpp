#include "TListaBensSetor.h"

#include "CustomerCompany.h"

namespace reports {

using namespace report;

namespace {

// Line index 8 is the empty condition line that setCriteria fills.
const QStringList kStatement = {
    QStringLiteral("select bensatonio.produto, filial.descricao unidade, setor.descricao setor, grupop.descricao grupo, bensatonio.placa, bensatonio.contabil,"),
    QStringLiteral("bensatonio.nome bensatonio, bensatonio.marca, bensatonio.modelo, bensatonio.compra datacompra, bensatonio.PLACA2, bensatonio.PLACA3,"),
    QStringLiteral("bensatonio.baixa databaixa, bensatonio.setor codsetor, bensatonio.grupo codgrupo, bensatonio.estado,"),
    QStringLiteral("case when (bensatonio.baixa is not null) then 'Baixado' else 'Ativo' end baixado"),
    QStringLiteral("from bensatonio"),
    QStringLiteral("left join filial on (bensatonio.unidade = filial.filial)"),
    QStringLiteral("left join setor on (bensatonio.setor = setor.setor)"),
    QStringLiteral("left join grupop on(grupop.grupo = bensatonio.grupo)"),
    QString(),
    QStringLiteral("order by bensatonio.Unidade, bensatonio.setor, bensatonio.grupo, bensatonio.nome"),
    QStringLiteral("asc")};

} // namespace

// Returns f's result, or a value-initialised one (an empty string, or nothing for void) when f
// throws a std::exception.
template <typename F>
auto TListaBensSetor::guarded(F f) -> decltype(f())
{
    try {
        return f();
    } catch (const std::exception& e) {
        // The post-increment means only the first error of a run is shown, and only if a handler
        // is set.
        if (m_errors++ == 0 && m_errorShown)
            m_errorShown(QStringLiteral("Erro: ") + QString::fromUtf8(e.what()));
        return decltype(f())();
    }
}

TListaBensSetor::TListaBensSetor(ReportEnv& env)
    : Listing(env, {QStringLiteral("Listagem Bens por Setor"), false, false, QStringLiteral("xListaBensSetor")})
{
    const double width = contentWidth();
    query().setSql(kStatement.join(u'\n'));
    // The description needs the company CNPJ and can throw, so it runs inside guarded.
    addColumns({{QStringLiteral("Cód"), 0, 40, [](const RowView& r) { return number(r, QStringLiteral("PRODUTO")); }},
                {QStringLiteral("Descrição"), 44, 270,
                 [this](const RowView& r) { return guarded([&] { return description(r, m_company.cnpj); }); }},
                {QStringLiteral("Estado"), 318, 60, [](const RowView& r) { return text(r, QStringLiteral("ESTADO")); }},
                {QStringLiteral("Aquisição"), 382, 56, [](const RowView& r) { return date(r, QStringLiteral("DATACOMPRA")); }},
                {QStringLiteral("Baixa em"), 442, 56, [](const RowView& r) { return date(r, QStringLiteral("DATABAIXA")); }},
                {QStringLiteral("Contábil"), 502, 36, [](const RowView& r) { return text(r, QStringLiteral("CONTABIL")); }}});

    // The unit caption comes from the joined filial description; each unit starts a new page.
    Band& unit = addCaptionGroup(QStringLiteral("UNIDADE"), QStringLiteral("Unidade:"), [](const RowView& r) { return text(r, QStringLiteral("UNIDADE")); });
    unit.setForceNewPage(true);
    // For example, a code of 5 and the name Almoxarifado give "5 - Almoxarifado".
    auto coded = [](const char* code, const char* name) {
        return [code = QString::fromLatin1(code), name = QString::fromLatin1(name)](const RowView& r) {
            return number(r, code) + QStringLiteral(" - ") + text(r, name);
        };
    };
    // Sector and group captions are indented by 10 and 20 under the unit.
    addCaptionGroup(QStringLiteral("SETOR"), QStringLiteral("Setor:"), coded("CODSETOR", "SETOR"), 10);
    addCaptionGroup(QStringLiteral("GRUPO"), QStringLiteral("Grupo:"), coded("CODGRUPO", "GRUPO"), 20);

    FontStyle bold;
    bold.bold = true;
    bold.pointSize = 8;
    Band& summary = addBand(BandKind::Summary, 22);
    summary.addLine(QPointF(0, 2), QPointF(width, 2));
    summary.addText(QRectF(10, 5, 110, 14), QStringLiteral("Bensatônio Ativo"), bold);
    summary.addField(QRectF(120, 5, 60, 14), [this](const PrintContext&) { return QString::number(m_active); }, bold, Qt::AlignRight | Qt::AlignVCenter);
    summary.addText(QRectF(220, 5, 120, 14), QStringLiteral("Bensatônio Baixado"), bold);
    summary.addField(QRectF(340, 5, 60, 14), [this](const PrintContext&) { return QString::number(m_writtenOff); }, bold, Qt::AlignRight | Qt::AlignVCenter);

    setCriteria({});
}

void TListaBensSetor::setCriteria(const AssetCriteria& criteria)
{
    QString line = QStringLiteral("WHERE (1=1) ");
    // The conditions are qualified with BENSATONIO so they refer to the asset table despite the
    // joins.
    for (const QString& c : criteria.conditions(QStringLiteral("BENSATONIO.")))
        line += QStringLiteral(" AND ") + c + u' ';
    Query& q = query();
    // The query is closed so the new condition applies on the next open.
    q.close();
    q.setLine(8, line);
    q.clearParams();
    const QVariantMap params = criteria.params();
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
}

QString TListaBensSetor::description(const RowView& row, const QString& cnpj)
{
    QString d = joined(row, {QStringLiteral("BENSATONIO"), QStringLiteral("MODELO"), QStringLiteral("MARCA")}, QStringLiteral(", "));
    // The customer company uses its own tag labels and ignores tags made only of blanks.
    const bool customer = isCustomerCompany(cnpj);
    const QStringList columns = {QStringLiteral("PLACA"), QStringLiteral("PLACA2"), QStringLiteral("PLACA3")};
    const QStringList suffixes = customer ? QStringList{QStringLiteral(", Tmb HVRZ:"), QStringLiteral(", tombo ZEZ: "), QStringLiteral(", Tombo PVRZ:")}
                                          : QStringList{QStringLiteral(", tombo: "), QStringLiteral(", tombo SS: "), QStringLiteral(", tombo OS: ")};
    for (int i = 0; i < 3; ++i) {
        // PLACA, PLACA2 and PLACA3 pair with the suffixes in the same order.
        const QString tag = row.value(columns[i]).toString();
        // The customer's tags count only when they hold more than blanks.
        if (customer ? !tag.trimmed().isEmpty() : !tag.isEmpty())
            d += suffixes[i] + tag;
    }
    return d;
}

void TListaBensSetor::starting()
{
    // The counters and the error count are reset each run, so a new run can show its first error
    // again.
    m_active = m_writtenOff = 0;
    m_errors = 0;
}

void TListaBensSetor::detailPrinting()
{
    guarded([this] {
        // BAIXADO comes from the statement's CASE expression. Any value other than "Ativo" counts
        // as written off, and a row that throws counts as neither.
        if (query().value(QStringLiteral("BAIXADO")).toString().trimmed() == u"Ativo")
            ++m_active;
        else
            ++m_writtenOff;
    });
}

} // namespace reports
