/*
 * Lists assets by unit and then by asset group or supplier, depending on the mode. The statement
 * is kept as lines: the select, a condition line and the order. setCriteria rewrites the condition
 * and order lines, the parameters and the criteria memo shown in the page header. starting loads
 * the unit and group descriptions and resets the counters. detailPrinting counts each row, and
 * rows with a BAIXA date also count as written off. The group header resets the per-group counts,
 * and the group footer and summary print them.
 */
#include "TListaBensGrupo.h"

namespace reports {

using namespace report;

namespace {
constexpr double kMemoLine = 12;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
} // namespace

TListaBensGrupo::TListaBensGrupo(ReportEnv& env, Mode mode)
    : Listing(env, {mode == Mode::Supplier ? QStringLiteral("Listagem de bens Por Fornecedor") : QStringLiteral("Listagem Bens por Grupo Bensatonial"),
                    false, true, QStringLiteral("ListaBensGrupo")}),
      m_mode(mode), m_suppliers(env.sgbd)
{
    const double width = contentWidth();
    FontStyle small;
    small.pointSize = 8;
    // The memo band starts at zero height and only grows in setCriteria.
    m_memo = &addChild(*m_pageHeader, 0);
    for (int i = 0; i < 4; ++i)
        m_memoLines.push_back(&m_memo->addText(QRectF(0, i * kMemoLine, width, kMemoLine), QString(), small));

    query().setSql(QStringLiteral("SELECT * FROM BENSATONIO\n\nORDER BY UNIDADE, GRUPO, SETOR ASC"));
    addColumns({{QStringLiteral("Codigo"), 0, 50, [](const RowView& r) { return number(r, QStringLiteral("PRODUTO")); }},
                {QStringLiteral("Descrição"), 54, 220,
                 [](const RowView& r) {
                     return joined(r, {QStringLiteral("NOME"), QStringLiteral("MODELO"), QStringLiteral("MARCA")}, QStringLiteral(", "));
                 }},
                {QStringLiteral("Tombo"), 278, 60, [](const RowView& r) { return text(r, QStringLiteral("PLACA")); }},
                {QStringLiteral("Contábil"), 342, 40, [](const RowView& r) { return text(r, QStringLiteral("CONTABIL")); }},
                {QStringLiteral("Aquisição"), 386, 70, [](const RowView& r) { return date(r, QStringLiteral("COMPRA")); }},
                {QStringLiteral("Baixa em"), 460, 78, [](const RowView& r) { return date(r, QStringLiteral("BAIXA")); }}});

    Band& unit = addCaptionGroup(QStringLiteral("UNIDADE"), QStringLiteral("Unidade:"), [this](const RowView& r) {
        // An unknown unit code gives an empty caption, because the hash returns a default value.
        return m_units.value(r.value(QStringLiteral("UNIDADE")).toLongLong());
    });
    unit.setForceNewPage(true);

    const QString keyColumn = mode == Mode::Supplier ? QStringLiteral("CLIFOR") : QStringLiteral("GRUPO");
    Band& group = addCaptionGroup(keyColumn, mode == Mode::Supplier ? QStringLiteral("Fornecedor: ") : QStringLiteral("Grupo: "),
                                  [this, keyColumn](const RowView& r) {
                                      const QString code = number(r, keyColumn);
                                      // For example, "12 - Móveis"; when the key is empty, only
                                      // the description prints.
                                      return code.isEmpty() ? groupDescription(r) : code + QStringLiteral(" - ") + groupDescription(r);
                                  }, 10);
    // Resets the group counters each time a new group header prints, before that group's details
    // are counted.
    group.setBeforePrint([this](Band&, bool&) { m_groupCount = m_groupWrittenOff = 0; });

    FontStyle bold;
    bold.bold = true;
    bold.pointSize = 8;
    Band& footer = addGroupFooter(group, 18);
    footer.addLine(QPointF(0, 1), QPointF(width, 1));
    footer.addField(QRectF(10, 3, 330, 14), [this](const PrintContext& c) { return QStringLiteral("Total do Grupo ") + groupDescription(*c.row); }, bold);
    footer.addField(QRectF(340, 3, 50, 14), [this](const PrintContext&) { return QString::number(m_groupCount); }, bold, kRight);
    footer.addText(QRectF(400, 3, 60, 14), QStringLiteral("Baixados:"), bold);
    footer.addField(QRectF(460, 3, 50, 14), [this](const PrintContext&) { return QString::number(m_groupWrittenOff); }, bold, kRight);

    Band& summary = addBand(BandKind::Summary, 22);
    summary.addLine(QPointF(0, 2), QPointF(width, 2));
    summary.addText(QRectF(10, 5, 100, 14), QStringLiteral("Total de Bens:"), bold);
    summary.addField(QRectF(110, 5, 60, 14), [this](const PrintContext&) { return QString::number(m_count); }, bold, kRight);
    summary.addText(QRectF(200, 5, 60, 14), QStringLiteral("Baixados:"), bold);
    summary.addField(QRectF(260, 5, 60, 14), [this](const PrintContext&) { return QString::number(m_writtenOff); }, bold, kRight);

    // Empty criteria give "WHERE (1=1) " in Group mode and no WHERE clause in Supplier mode.
    setCriteria({});
}

void TListaBensGrupo::setCriteria(const AssetCriteria& criteria)
{
    Query& q = query();
    const QStringList conditions = criteria.conditions();
    if (m_mode == Mode::Group) {
        // Starting with (1=1) lets every condition be appended with " AND ".
        QString line = QStringLiteral("WHERE (1=1) ");
        for (const QString& c : conditions)
            line += QStringLiteral(" AND ") + c + u' ';
        q.setLine(1, line);
        q.setLine(2, QStringLiteral("ORDER BY UNIDADE, GRUPO, SETOR ASC"));
    } else {
        q.setLine(1, conditions.isEmpty() ? QString() : QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" AND ")));
        // Supplier mode orders by CLIFOR right after UNIDADE so that its group keys stay
        // contiguous.
        q.setLine(2, QStringLiteral("ORDER BY UNIDADE, CLIFOR, GRUPO, SETOR ASC"));
    }
    // Clears the parameters so that none from earlier criteria remain.
    q.clearParams();
    const QVariantMap params = criteria.params();
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());

    const QStringList memo = criteria.memo();
    // Only four memo lines exist; a missing entry prints blank through value(i).
    for (size_t i = 0; i < m_memoLines.size(); ++i)
        m_memoLines[i]->text = memo.value(static_cast<qsizetype>(i));
    // The height follows the memo size: for example, 2 lines give 24 points and none hides the
    // band.
    m_memo->setHeight(memo.size() * kMemoLine);
}

QString TListaBensGrupo::groupDescription(const RowView& row)
{
    // Supplier names come from SupplierNames, whose cache is cleared at each start.
    if (m_mode == Mode::Supplier)
        return m_suppliers.name(row.value(QStringLiteral("CLIFOR")));
    return m_groups.value(row.value(QStringLiteral("GRUPO")).toLongLong());
}

void TListaBensGrupo::starting()
{
    db::Transaction& tr = m_env.sgbd.transaction(data::Db::Bensat);
    // The lookups are reloaded on every run from the Bensat transaction.
    m_units = descriptions(tr, QStringLiteral("SELECT FILIAL, DESCRICAO FROM FILIAL"));
    m_groups = descriptions(tr, QStringLiteral("SELECT GRUPO, DESCRICAO FROM GRUPOP"));
    m_suppliers.clear();
    m_groupCount = m_groupWrittenOff = m_count = m_writtenOff = 0;
}

void TListaBensGrupo::detailPrinting()
{
    ++m_groupCount;
    ++m_count;
    // A null BAIXA means the asset is still active.
    if (!query().value(QStringLiteral("BAIXA")).isNull()) {
        ++m_groupWrittenOff;
        ++m_writtenOff;
    }
}

} // namespace reports
