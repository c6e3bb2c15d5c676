/*
 * Builds the landscape depreciation listing of assets: a page header with the company block and a
 * criteria line, column headings, unit, optional middle (sector or supplier) and asset-group
 * bands, a detail row, group footers and a grand-total summary. setCriteria rewrites the SQL, its
 * bound values, the middle band and the detail height. beforePrint reloads the unit, sector and
 * group lookups, sets colours and the header line, and zeroes the sums. While printing, the detail
 * band's before-print computes each row's depreciation and adds it to the group sums. The group
 * footer folds those into the grand total, and the next group header clears them.
 */
#include "TListaBensatonio.h"

#include <data/ProcessValues.h>
#include <data/Sgbd.h>
#include <data/TDados.h>
#include <db/Statement.h>
#include <db/Values.h>

#include <algorithm>

namespace reports {

using namespace report;

namespace {

// A column's left edge and width, in page units.
struct Col {
    double x, w;
};
// Left edge and width of each column, in units of the landscape page.
constexpr Col kCode{0, 52}, kName{55, 185}, kState{243, 66}, kValue{312, 60}, kResidual{375, 56}, kDepreciable{434, 62},
    kCorrection{499, 38}, kStart{540, 44}, kMonthly{587, 58}, kAccumulated{648, 64}, kCurrent{715, 60};
// The line width the constants above were laid out for. kCurrent ends exactly there, since 715 +
// 60 = 775.
constexpr double kDrawnWidth = 775;

// Columns of the statement, in its select list.
enum Column { cProduto, cPlaca, cNome, cModelo, cMarca, cEstado, cValor, cResidual, cCompra, cDataTombo, cUnidade, cSetor, cGrupo, cClifor };

// The select list must keep the order of the Column enum, because every value is read by index.
const QString kSelect = QStringLiteral(
    "SELECT PRODUTO, PLACA, NOME, MODELO, MARCA, ESTADO, VALOR, RESIDUAL, COMPRA, DATATOMBO, UNIDADE, SETOR, GRUPO, CLIFOR FROM BENSATONIO");

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Converts integer cents to currency units before formatting, e.g. 12345 cents is passed on as
// 123.45.
QString amount(Cents cents)
{
    return formatAmount(static_cast<double>(cents) / 100.0);
}

QString total(Cents cents)
{
    return formatTotal(static_cast<double>(cents) / 100.0);
}

// A null key becomes 0, so a row with no unit, sector or group looks up the entry stored under 0.
int key(const QVariant& v)
{
    return v.isNull() ? 0 : static_cast<int>(v.toLongLong());
}

} // namespace

const QStringList& TListaBensatonio::monthNames()
{
    return data::longMonthNames();
}

TListaBensatonio::TListaBensatonio(ReportEnv& env) : m_env(env), m_query(env.sgbd.transaction(data::Db::Bensat)), m_suppliers(env.sgbd)
{
    setLandscape(true);
    setTitle(QStringLiteral("Listagem de Bensatônio"));
    const double width = contentWidth();
    // The columns are drawn for a 775-unit line and stretched to the page's.
    const double stretch = width / kDrawnWidth;
    // With a content width of 1085 the stretch is 1.4, which turns kName {55, 185} into {77, 259}.
    auto at = [stretch](const Col& c) { return Col{c.x * stretch, c.w * stretch}; };
    // The last column runs from its stretched left edge to the page's right edge, so the row
    // always ends at the content width.
    const Col code = at(kCode), name = at(kName), state = at(kState), value = at(kValue), residual = at(kResidual),
              depreciable = at(kDepreciable), correction = at(kCorrection), startDate = at(kStart), monthly = at(kMonthly),
              accumulated = at(kAccumulated), current{at(kCurrent).x, width - at(kCurrent).x};

    m_company = readCompany(env.dados);
    Band& header = addBand(BandKind::PageHeader, kCompanyBlockHeight);
    // Keeps the company block's criteria element, so that beforePrint can rewrite its text for
    // each run.
    m_header = addCompanyBlock(header, m_company, width, QStringLiteral("Listagem de Bensatônio")).criteria;

    FontStyle bold;
    bold.bold = true;
    FontStyle small;
    small.pointSize = 7;
    FontStyle smallBold = small;
    smallBold.bold = true;
    Band& columns = addBand(BandKind::ColumnHeader, 18);
    auto heading = [&](const Col& c, const char* text, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
        columns.addText(QRectF(c.x, 0, c.w, 18), QString::fromUtf8(text), bold, a);
    };
    heading(code, "Codigo");
    heading(name, "Descrição");
    heading(state, "Estado do bem");
    heading(value, "Valor", kRight);
    heading(residual, "Residual", kRight);
    heading(depreciable, "A Depreciar", kRight);
    heading(correction, "Correção", kRight);
    heading(startDate, "Aquisição", kRight);
    heading(monthly, "Depr. Mes", kRight);
    heading(accumulated, "Acumulado", kRight);
    heading(current, "Valor Atual", kRight);

    Band& unit = addGroup(22, QStringLiteral("UNIDADE"));
    unit.setExpression([](const RowView& r) { return r.value(cUnidade); });
    // Each new unit starts on a new page.
    unit.setForceNewPage(true);
    unit.addText(QRectF(0, 2, 50, 18), QStringLiteral("Unidade:"), bold);
    // Prints "unit - description". An unknown unit prints its number with an empty description.
    unit.addField(QRectF(52, 2, 400, 18), [this](const PrintContext& c) {
        const int u = key(c.row->value(cUnidade));
        return QStringLiteral("%1 - %2").arg(u).arg(m_units.value(u).description);
    }, bold);

    // Created with no expression and height 0. setCriteria gives it its key, height, caption and
    // enabled state for each run.
    m_middle = &addGroup(0, QString());
    m_middleCaption = &m_middle->addText(QRectF(10, 2, 70, 18), QString(), bold);
    // Decides at print time from the current criteria. For suppliers, a null CLIFOR prints
    // nothing, and otherwise the name comes from m_suppliers.
    m_middle->addField(QRectF(82, 2, 500, 18), [this](const PrintContext& c) {
        if (m_criteria.middle == ValuationCriteria::Middle::Sector) {
            const int s = key(c.row->value(cSetor));
            return QStringLiteral("%1 - %2").arg(s).arg(m_sectors.value(s).description);
        }
        const QVariant supplier = c.row->value(cClifor);
        return supplier.isNull() ? QString() : QStringLiteral("%1 - %2").arg(key(supplier)).arg(m_suppliers.name(supplier));
    }, bold);

    Band& group = addGroup(22, QStringLiteral("GRUPO"));
    group.setExpression([](const RowView& r) { return r.value(cGrupo); });
    group.addField(QRectF(20, 2, 330, 18), [this](const PrintContext& c) {
        const int g = key(c.row->value(cGrupo));
        return QStringLiteral("Grupo: %1 - %2").arg(g).arg(m_groups.value(g).description);
    }, bold);
    group.addField(QRectF(360, 2, 150, 18), [this](const PrintContext& c) {
        // A group without a rate, or a null TAXADEPRECIA, prints the caption with no number.
        const QVariant rate = m_groups.value(key(c.row->value(cGrupo))).rate;
        return QStringLiteral("Taxa Anual: ") + (rate.isNull() ? QString() : formatAmount(rate.toDouble()));
    }, bold);
    group.addField(QRectF(520, 2, 250, 18), [this](const PrintContext& c) {
        return QStringLiteral("Classif. Contábil: ") + m_groups.value(key(c.row->value(cGrupo))).accounts;
    }, bold);
    // Clearing the group sums at each group header makes every group footer show only that group's
    // rows.
    group.setBeforePrint([this](Band&, bool&) {
        m_group = {};
        m_groupCount = 0;
    });

    // Fields capture the sums and the count by reference, so they show the members' values at the
    // moment the band prints, not at setup time.
    auto totalsRow = [&](Band& band, const QString& caption, const AssetValuation& sums, const qint64& count) {
        band.addLine(QPointF(0, 1), QPointF(width, 1));
        band.addText(QRectF(name.x, 3, 150, 16), caption, smallBold);
        band.addField(QRectF(state.x, 3, state.w, 16), [&count](const PrintContext&) { return QString::number(count); }, smallBold, kRight);
        band.addField(QRectF(depreciable.x - 6, 3, depreciable.w + 6, 16), [&sums](const PrintContext&) { return total(sums.depreciable); }, smallBold, kRight);
        band.addField(QRectF(monthly.x, 3, monthly.w, 16), [&sums](const PrintContext&) { return total(sums.monthly); }, smallBold, kRight);
        band.addField(QRectF(accumulated.x, 3, accumulated.w, 16), [&sums](const PrintContext&) { return total(sums.accumulated); }, smallBold, kRight);
        band.addField(QRectF(current.x, 3, current.w, 16), [&sums](const PrintContext&) { return total(sums.current); }, smallBold, kRight);
    };
    Band& groupFooter = addGroupFooter(group, 20);
    totalsRow(groupFooter, QStringLiteral("Total nesse Grupo:"), m_group, m_groupCount);
    // The group is added to the grand total just before its footer prints, so the summary is the
    // sum of all printed group footers.
    groupFooter.setBeforePrint([this](Band&, bool&) {
        m_grand += m_group;
        m_grandCount += m_groupCount;
    });

    Band& detail = addBand(BandKind::Detail, 20);
    auto field = [&](const Col& c, std::function<QString(const PrintContext&)> value, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
        detail.addField(QRectF(c.x, 0, c.w, 20), std::move(value), small, a);
    };
    field(code, [this](const PrintContext& c) {
        // With showNumber the code is PRODUTO as a number; otherwise it is the trimmed PLACA.
        return m_criteria.showNumber ? QString::number(c.row->value(cProduto).toLongLong()) : c.row->value(cPlaca).toString().trimmed();
    });
    field(name, [](const PrintContext& c) {
        QStringList parts;
        for (int i : {cNome, cModelo, cMarca})
            parts << c.row->value(i).toString().trimmed();
        return parts.join(QStringLiteral(", "));
    });
    field(state, [](const PrintContext& c) { return c.row->value(cEstado).toString().trimmed(); });
    field(value, [](const PrintContext& c) { return amount(Depreciation::toCents(c.row->value(cValor))); }, kRight);
    field(residual, [](const PrintContext& c) { return amount(Depreciation::toCents(c.row->value(cResidual))); }, kRight);
    field(depreciable, [this](const PrintContext&) { return amount(m_line.depreciable); }, kRight);
    // The correction column always prints a fixed "0.00"; it is not part of any computation.
    field(correction, [](const PrintContext&) { return QStringLiteral("0.00"); }, kRight);
    field(startDate, [this](const PrintContext& c) {
        // Uses the same start-date rule as the detail before-print, so the printed date is the one
        // the depreciation used. With tagDate set and DATATOMBO null, it falls back to COMPRA.
        QVariant start = m_criteria.tagDate ? c.row->value(cDataTombo) : QVariant();
        if (start.isNull())
            start = c.row->value(cCompra);
        return start.isNull() ? QString() : start.toDate().toString(QStringLiteral("dd/MM/yy"));
    }, kRight);
    field(monthly, [this](const PrintContext&) { return amount(m_line.monthly); }, kRight);
    field(accumulated, [this](const PrintContext&) { return amount(m_line.accumulated); }, kRight);
    field(current, [this](const PrintContext&) { return amount(m_line.current); }, kRight);
    // Runs once per detail row before it prints. It alternates the row colour and computes the
    // line's values from VALOR, RESIDUAL, the start date and the group's annual rate. It then adds
    // them to the group sums and count.
    detail.setBeforePrint([this](Band& band, bool&) {
        band.setColour(m_zebra.next());
        QVariant start = m_criteria.tagDate ? m_query.value(cDataTombo) : QVariant();
        if (start.isNull())
            start = m_query.value(cCompra);
        // Reads the query's current row rather than the print context, so it relies on the query
        // sitting on the row being printed.
        m_line = m_depreciation.compute(m_query.value(cValor), m_query.value(cResidual), start.toDate(),
                                        m_groups.value(key(m_query.value(cGrupo))).rate);
        m_group += m_line;
        ++m_groupCount;
    });

    Band& summary = addBand(BandKind::Summary, 22);
    totalsRow(summary, QStringLiteral("Total Geral:"), m_grand, m_grandCount);

    Band& footer = addBand(BandKind::PageFooter, kFooterHeight);
    addStandardFooter(footer, {env.runAt, env.userName, QStringLiteral("ListaBensatonio")}, width);

    // Default criteria: month 0 falls back to the 2000/1 period, with no filters, no middle group
    // and detail rows shown.
    setCriteria({});
}

void TListaBensatonio::setCriteria(const ValuationCriteria& criteria)
{
    m_criteria = criteria;
    // The period is used only for month 1..12 and year 1..9999. Month 13, for example, computes as
    // January 2000, while the header still prints the given year.
    const bool validMonth = criteria.month >= 1 && criteria.month <= 12 && criteria.year >= 1 && criteria.year <= 9999;
    m_depreciation = validMonth ? Depreciation(criteria.year, criteria.month) : Depreciation(2000, 1);

    // Both the parameter map and the SQL are rebuilt from nothing, so no filter of an earlier run
    // survives.
    m_params.clear();
    m_query.clearLines();
    m_query.addLine(kSelect);
    // Only assets with CONTABIL null or 'S' are listed.
    m_query.addLine(QStringLiteral("WHERE ((CONTABIL IS NULL) OR (CONTABIL = 'S'))"));
    if (criteria.units) {
        // Ranges are inclusive; units {2, 5} lists units 2 through 5.
        m_query.addLine(QStringLiteral(" AND UNIDADE >= :UNIDADE1 AND UNIDADE <= :UNIDADE2"));
        m_params.insert(QStringLiteral("UNIDADE1"), criteria.units->first);
        m_params.insert(QStringLiteral("UNIDADE2"), criteria.units->second);
    }
    if (criteria.sectors) {
        m_query.addLine(QStringLiteral(" AND SETOR >= :SETOR1 AND SETOR <= :SETOR2"));
        m_params.insert(QStringLiteral("SETOR1"), criteria.sectors->first);
        m_params.insert(QStringLiteral("SETOR2"), criteria.sectors->second);
    }
    if (criteria.group) {
        m_query.addLine(QStringLiteral(" AND GRUPO = :GRUPO"));
        m_params.insert(QStringLiteral("GRUPO"), *criteria.group);
    }
    if (criteria.subGroup) {
        m_query.addLine(QStringLiteral(" AND GRUPO1 = :GRUPO1"));
        m_params.insert(QStringLiteral("GRUPO1"), *criteria.subGroup);
    }
    if (criteria.supplier) {
        m_query.addLine(QStringLiteral(" AND CLIFOR = :CLIFOR"));
        m_params.insert(QStringLiteral("CLIFOR"), *criteria.supplier);
    }
    // The period condition and its values come from the depreciation object. They are merged into
    // m_params, where a repeated key replaces the earlier value.
    m_query.addLine(Depreciation::periodCondition());
    const QVariantMap period = m_depreciation.periodParams();
    for (auto it = period.begin(); it != period.end(); ++it)
        m_params.insert(it.key(), it.value());
    // The ORDER BY follows the band nesting (unit, then middle key, then group), so each group
    // band breaks once per run of equal values.
    switch (criteria.middle) {
    case ValuationCriteria::Middle::Sector:
        m_query.addLine(QStringLiteral(" ORDER BY UNIDADE, SETOR, GRUPO, PLACA ASC"));
        break;
    case ValuationCriteria::Middle::Supplier:
        m_query.addLine(QStringLiteral(" ORDER BY UNIDADE, CLIFOR, SETOR, GRUPO, PLACA ASC"));
        break;
    case ValuationCriteria::Middle::None:
        m_query.addLine(QStringLiteral(" ORDER BY UNIDADE, GRUPO, PLACA ASC"));
        break;
    }
    // Binds every collected value after the SQL is complete. m_params is also kept for
    // statementText.
    for (auto it = m_params.begin(); it != m_params.end(); ++it)
        m_query.setParam(it.key(), it.value());

    // The middle group is rewritten whole every run, so a supplier run never leaves its
    // caption on a sector run.
    switch (criteria.middle) {
    case ValuationCriteria::Middle::Sector:
        m_middle->setExpression([](const RowView& r) { return r.value(cSetor); });
        m_middle->setHeight(22);
        m_middle->setEnabled(true);
        m_middleCaption->text = QStringLiteral("Setor:");
        break;
    case ValuationCriteria::Middle::Supplier:
        m_middle->setExpression([](const RowView& r) { return r.value(cClifor); });
        m_middle->setHeight(22);
        m_middle->setEnabled(true);
        m_middleCaption->text = QStringLiteral("Fornecedor: ");
        break;
    case ValuationCriteria::Middle::None:
        m_middle->setExpression({});
        m_middle->setHeight(0);
        m_middle->setEnabled(false);
        m_middleCaption->text.clear();
        break;
    }

    // Synthetic runs give the detail band no height, so only group headers and totals take space.
    band(BandKind::Detail)->setHeight(criteria.synthetic ? 0 : 20);
}

// Appends one line per bound value to the SQL, such as ":GRUPO = 3", in the map's key order.
// Date-times print as dd/MM/yyyy HH:mm, and everything else uses QVariant::toString.
QString TListaBensatonio::statementText() const
{
    QString text = m_query.sql();
    for (auto it = m_params.begin(); it != m_params.end(); ++it) {
        const QVariant& v = it.value();
        const QString shown = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : v.toString();
        text += QStringLiteral("\n:%1 = %2").arg(it.key(), shown);
    }
    return text;
}

void TListaBensatonio::beforePrint()
{
    const QColor columnColour = reportColour(m_company.columnHeaderColour);
    m_zebra.setAlternate(reportColour(m_company.rowColour));
    band(BandKind::ColumnHeader)->setColour(columnColour);
    band(BandKind::PageFooter)->setColour(columnColour);

    db::Transaction& tr = m_env.sgbd.transaction(data::Db::Bensat);
    // Clears and refills one lookup keyed by column 0. Only the group table also keeps column 2 as
    // a QVariant, so a null rate stays null, and column 3 as the accounts text.
    auto read = [&tr](const QString& sql, QHash<int, Lookup>& into, bool group) {
        into.clear();
        db::Statement st(tr, sql);
        st.open();
        while (st.fetch())
            into.insert(key(st.value(0)), {st.value(1).toString().trimmed(), group ? st.value(2) : QVariant(),
                                           group ? st.value(3).toString().trimmed() : QString()});
    };
    read(QStringLiteral("SELECT FILIAL, DESCRICAO FROM FILIAL"), m_units, false);
    read(QStringLiteral("SELECT SETOR, DESCRICAO FROM SETOR"), m_sectors, false);
    read(QStringLiteral("SELECT GRUPO, DESCRICAO, TAXADEPRECIA, CONTAS FROM GRUPOP"), m_groups, true);
    // Clears the supplier names so each run reads them fresh.
    m_suppliers.clear();

    // Without a range the header names the first and the last unit.
    QString from = m_criteria.unitFrom, to = m_criteria.unitTo;
    // Applies only when both unitFrom and unitTo are empty. It takes the range if set, or else the
    // lowest and highest known unit, e.g. units 1, 4 and 7 print "1" and "7".
    if (from.isEmpty() && to.isEmpty() && !m_units.isEmpty()) {
        const QList<int> keys = m_units.keys();
        const auto [lowest, highest] = std::minmax_element(keys.begin(), keys.end());
        from = QString::number(m_criteria.units ? m_criteria.units->first : *lowest);
        to = QString::number(m_criteria.units ? m_criteria.units->second : *highest);
    }
    // The month name is printed only for 1..12 and is blank otherwise. The year always prints as
    // given.
    const bool validMonth = m_criteria.month >= 1 && m_criteria.month <= 12;
    m_header->text = QStringLiteral("Unidade Inicial: %1    Unidade Final: %2    Mes: %3    Ano: %4    Tipo: %5")
                         .arg(from, to, validMonth ? monthNames().at(m_criteria.month - 1) : QString(), QString::number(m_criteria.year),
                              m_criteria.synthetic ? QStringLiteral("Sintetico") : QStringLiteral("Analitico"));

    // Zeroes all sums and counts, so a repeated run does not add onto the previous one.
    m_line = m_group = m_grand = {};
    m_groupCount = m_grandCount = 0;
}

} // namespace reports
