// The valuation listing ("Listagem de Bensatônio") at a million assets against
// hand-written loops doing the same reads, the same arithmetic and, for the analytic run,
// the same painting, in the same run:
//   - "Analitico" grouped by supplier to PDF vs fetching the same statement raw, valuing
//     every asset with the same depreciation rules, reading each supplier's name once and
//     painting the same texts on landscape pages by hand;
//   - "Sintetico" without a middle group to PDF (group headers and totals only) vs the raw
//     fetch plus the arithmetic.
// The counters show how many warehouse reads each run made (one per distinct supplier).
//
//   build/bench/bench_valuation --benchmark_enable_random_interleaving=true

#include "BenchSuite.h"

#include <db/Statement.h>
#include <report/Conventions.h>
#include <report/Export.h>
#include <report/PageModel.h>
#include <report/Painting.h>
#include <reports/Depreciation.h>
#include <reports/TListaBensatonio.h>

#include <QGuiApplication>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;
using reports::AssetValuation;
using reports::Cents;
using reports::Depreciation;

// One million seeded assets; suite(kAssets) gives every benchmark here the same seeded data.
constexpr qint64 kAssets = 1000000;
// The valuation month both sides use: criteria() passes it to the listing and valueAll() passes it
// to Depreciation, so both value the same period.
constexpr int kYear = 2025, kMonth = 6;

// Analytic by supplier; synthetic without a middle group, so its pages are the few group
// totals and what is left to measure is the engine's work per row.
reports::ValuationCriteria criteria(bool synthetic)
{
    reports::ValuationCriteria c;
    c.year = kYear;
    c.month = kMonth;
    // The analytic run groups by supplier. The synthetic run has no middle group, so only unit and
    // group breaks remain.
    c.middle = synthetic ? reports::ValuationCriteria::Middle::None : reports::ValuationCriteria::Middle::Supplier;
    c.synthetic = synthetic;
    return c;
}

// The listing's statements for the same criteria, written out.
const QString kRawSelect = QStringLiteral(
    "SELECT PRODUTO, PLACA, NOME, MODELO, MARCA, ESTADO, VALOR, RESIDUAL, COMPRA, DATATOMBO, UNIDADE, SETOR, GRUPO, CLIFOR FROM BENSATONIO "
    "WHERE ((CONTABIL IS NULL) OR (CONTABIL = 'S'))") + Depreciation::periodCondition();
// The order matches the analytic listing's breaks: unit, supplier, sector, group and tag.
// HandPages relies on this, because it opens a header only when a key changes, so each unit,
// supplier and group must arrive as one unbroken run of rows.
const QString kRawSql = kRawSelect + QStringLiteral(" ORDER BY UNIDADE, CLIFOR, SETOR, GRUPO, PLACA ASC");
// The synthetic order drops supplier and sector, matching the Middle::None criteria.
const QString kRawSyntheticSql = kRawSelect + QStringLiteral(" ORDER BY UNIDADE, GRUPO, PLACA ASC");
// These are column indexes into kRawSelect's select list, in the same order, and must move with
// it.
enum { cProduto, cPlaca, cNome, cModelo, cMarca, cEstado, cValor, cResidual, cCompra, cDataTombo, cUnidade, cSetor, cGrupo, cClifor };

// The rate stays a QVariant so that a null TAXADEPRECIA reaches Depreciation::compute unchanged.
struct Group {
    QString description;
    QVariant rate;
};

// What both hand loops do once per run before the first row: the group rates and names.
QHash<qint64, Group> readGroups(Suite& s)
{
    QHash<qint64, Group> groups;
    db::Statement st(s.sgbd->transaction(data::Db::Bensat), QStringLiteral("SELECT GRUPO, DESCRICAO, TAXADEPRECIA FROM GRUPOP"));
    st.open();
    while (st.fetch())
        groups.insert(st.asInt64(0), {st.asString(1).trimmed(), st.value(2)});
    return groups;
}

// Fetches the statement and values every asset; calls `row` with each and its valuation.
template <typename Row>
AssetValuation valueAll(Suite& s, const QHash<qint64, Group>& groups, const QString& sql, Row&& row)
{
    const Depreciation depreciation(kYear, kMonth);
    db::Statement st(s.sgbd->transaction(data::Db::Bensat), sql);
    // The period parameters are bound by the names Depreciation gives them, which are the names
    // periodCondition() uses in the appended condition.
    const QVariantMap period = depreciation.periodParams();
    for (auto it = period.begin(); it != period.end(); ++it)
        st.setParam(it.key(), it.value());
    st.open();
    AssetValuation grand;
    while (st.fetch()) {
        // An asset whose group is not in the hash gets a default Group, so compute receives a null
        // rate.
        const AssetValuation line = depreciation.compute(st.value(cValor), st.value(cResidual), st.value(cCompra).toDate(),
                                                         groups.value(st.value(cGrupo).toLongLong()).rate);
        // The grand total is added before `row` runs. Only BM_RawSynthetic keeps it; the analytic
        // loop keeps its own group sums in HandPages.
        grand += line;
        row(st, line);
    }
    return grand;
}

QString amount(Cents c)
{
    // Cents become currency units before formatting: 123456 cents becomes 1234.56.
    return report::formatAmount(static_cast<double>(c) / 100.0);
}

// Landscape pages painted by hand: the company lines and column titles on each page, a
// new page per unit, a line per supplier and per group, the asset lines and the group
// totals.
class HandPages {
public:
    HandPages(Suite& s, const QString& file) : m_suite(s), m_company(report::readCompany(*s.dados)), m_writer(file)
    {
        // Setting the resolution to report::kUnitsPerInch makes painter coordinates report units,
        // so the mmToUnits values below map straight to millimetres on the page.
        m_writer.setResolution(static_cast<int>(report::kUnitsPerInch));
        m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        m_painter.begin(&m_writer);
        const double margin = report::mmToUnits(10);
        m_left = m_top = margin;
        // A4 landscape is 297 by 210 mm. With 10 mm margins on each side, the width keeps 277 mm.
        // The bottom limit also leaves report::kFooterHeight free for footer().
        m_width = report::mmToUnits(297) - 2 * margin;
        m_bottom = report::mmToUnits(210) - margin - report::kFooterHeight;
        m_font = QFont(QStringLiteral("Liberation Sans"));
        m_font.setPointSizeF(7);
        m_bold = m_font;
        m_bold.setBold(true);
    }
    ~HandPages()
    {
        if (m_painter.isActive())
            m_painter.end();
    }

    void row(const db::Statement& st, const AssetValuation& v)
    {
        const qint64 unit = st.asInt64(cUnidade), supplier = st.asInt64(cClifor), group = st.asInt64(cGrupo);
        // On the first row, or when the unit changes, the open group's total is printed, a page is
        // started and supplier and group are reset to -1. This makes both headers repeat under the
        // new unit, even if their keys are unchanged.
        if (m_pages == 0 || unit != m_unit) {
            closeGroup();
            newPage();
            line(QStringLiteral("Unidade: %1").arg(unit), true, 22);
            m_unit = unit;
            m_supplier = m_group = -1;
        }
        // A supplier change also resets the group, so the same group number under a new supplier
        // still gets its own header and total.
        if (supplier != m_supplier) {
            closeGroup();
            line(QStringLiteral("Fornecedor: %1 - %2").arg(supplier).arg(supplierName(st.value(cClifor))), true, 22);
            m_supplier = supplier;
            m_group = -1;
        }
        if (group != m_group) {
            closeGroup();
            line(QStringLiteral("Grupo: %1 - %2").arg(group).arg(m_groups.value(group).description), true, 22);
            m_group = group;
        }
        // room() may start a new page, which repaints the company lines and column titles before
        // the asset line.
        room(20);
        // There are eleven equal columns. Texts after index 2 (the amounts and the date) are
        // right-aligned; code, description and state are left-aligned. The fixed "0.00" fills the
        // correction column.
        const double w = m_width / 11;
        const QString texts[] = {st.asString(cPlaca).trimmed(),
                                 st.asString(cNome).trimmed() + QStringLiteral(", ") + st.asString(cModelo).trimmed() + QStringLiteral(", ") +
                                     st.asString(cMarca).trimmed(),
                                 st.asString(cEstado).trimmed(), amount(Depreciation::toCents(st.value(cValor))),
                                 amount(Depreciation::toCents(st.value(cResidual))), amount(v.depreciable), QStringLiteral("0.00"),
                                 st.value(cCompra).toDate().toString(QStringLiteral("dd/MM/yy")), amount(v.monthly), amount(v.accumulated),
                                 amount(v.current)};
        m_painter.setFont(m_font);
        for (int i = 0; i < 11; ++i)
            m_painter.drawText(QRectF(m_left + i * w, m_y, w - 3, 20), (i > 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, texts[i]);
        m_y += 20;
        // Row valuations add up here until closeGroup() prints the total and clears it.
        m_sums += v;
    }
    void finish()
    {
        // Without this call the last group's total would never be painted, because totals are
        // printed only when a later key changes.
        closeGroup();
        m_painter.end();
    }
    int pages() const { return m_pages; }
    int supplierReads() const { return m_reads; }
    // The caller must fill this before the first row(). Group headers read their descriptions from
    // it, and a missing key prints an empty description.
    QHash<qint64, Group> m_groups;

private:
    QString supplierName(const QVariant& key)
    {
        // A null supplier key prints no name and costs no read.
        if (key.isNull())
            return {};
        // Names are cached by key, so each distinct supplier costs one query. A supplier with no
        // CADASTRO row caches an empty name, so it is not queried again. m_reads counts only the
        // misses, which is the warehouse_reads counter.
        auto found = m_names.constFind(key.toLongLong());
        if (found != m_names.constEnd())
            return *found;
        ++m_reads;
        db::Statement st(m_suite.sgbd->transaction(data::Db::Almoxa), QStringLiteral("SELECT NOME FROM CADASTRO WHERE FORNECEDOR = :F"));
        st.setParam(QStringLiteral("F"), key.toLongLong());
        st.open();
        const QString name = st.fetch() ? st.asString(0).trimmed() : QString();
        m_names.insert(key.toLongLong(), name);
        return name;
    }
    void closeGroup()
    {
        // m_group below zero means no group is open. This makes the repeated calls at unit,
        // supplier and group breaks print a total once at most, and print nothing before the first
        // row.
        if (m_group < 0)
            return;
        line(QStringLiteral("Total nesse Grupo:   %1   %2   %3   %4")
                 .arg(report::formatTotal(m_sums.depreciable / 100.0), report::formatTotal(m_sums.monthly / 100.0),
                      report::formatTotal(m_sums.accumulated / 100.0), report::formatTotal(m_sums.current / 100.0)),
             true, 20);
        m_sums = {};
        m_group = -1;
    }
    void line(const QString& text, bool bold, double height)
    {
        room(height);
        m_painter.setFont(bold ? m_bold : m_font);
        m_painter.drawText(QRectF(m_left, m_y, m_width, height), Qt::AlignLeft | Qt::AlignVCenter, text);
        m_y += height;
    }
    void room(double height)
    {
        // Starts a page when a line of this height would pass m_bottom, the footer's top.
        if (m_y + height > m_bottom)
            newPage();
    }
    void newPage()
    {
        // The first page exists as soon as the painter begins, so only later pages close the
        // previous page with a footer and ask the writer for a new page. m_pages therefore numbers
        // the page just finished.
        if (m_pages > 0) {
            footer();
            m_writer.newPage();
        }
        ++m_pages;
        m_painter.setFont(m_bold);
        m_painter.drawText(QRectF(m_left + 90, m_top, 500, 24), Qt::AlignLeft | Qt::AlignVCenter, m_company.name);
        m_painter.setFont(m_font);
        m_painter.drawText(QRectF(m_left + 90, m_top + 26, 500, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Endereço: ") + m_company.address);
        m_painter.drawText(QRectF(m_left + 90, m_top + 40, 500, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Cidade..: ") + m_company.city);
        m_painter.drawText(QRectF(m_left, m_top + 84, m_width, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Listagem de Bensatônio"));
        // Lines start below the company block, after the 18-unit grey band of column titles.
        m_y = m_top + report::kCompanyBlockHeight;
        m_painter.fillRect(QRectF(m_left, m_y, m_width, 18), Qt::lightGray);
        m_painter.drawText(QRectF(m_left, m_y, m_width, 18), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("Codigo  Descrição  Estado do bem  Valor  Residual  A Depreciar  Correção  Aquisição  Depr. Mes  Acumulado  Valor Atual"));
        m_y += 18;
    }
    void footer()
    {
        // The footer sits on m_bottom, inside the height the constructor reserved below it.
        const double y = m_bottom;
        m_painter.drawLine(QPointF(m_left, y), QPointF(m_left + m_width, y));
        m_painter.drawText(QRectF(m_left + m_width - 100, y + 2, 100, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Página: %1").arg(m_pages));
    }

    Suite& m_suite;
    report::CompanyInfo m_company;
    QPdfWriter m_writer;
    QPainter m_painter;
    QFont m_font, m_bold;
    double m_left = 0, m_top = 0, m_width = 0, m_bottom = 0, m_y = 0;
    int m_pages = 0, m_reads = 0;
    // All three keys start at -1, so the first row's unit, supplier and group compare as changed.
    qint64 m_unit = -1, m_supplier = -1, m_group = -1;
    AssetValuation m_sums;
    QHash<qint64, QString> m_names;
};

void report(benchmark::State& state, bool synthetic)
{
    Suite& s = suite(kAssets);
    // The PDF goes to a temporary directory. Each iteration overwrites the same file, and the
    // directory is removed when the benchmark ends.
    QTemporaryDir dir;
    int pages = 0, reads = 0;
    qint64 count = 0;
    for (auto _ : state) {
        // A fresh listing is built for each iteration. The counters keep the values from the last
        // iteration only.
        reports::TListaBensatonio listing(*s.env);
        listing.setCriteria(criteria(synthetic));
        pages = report::writePdf(listing, dir.filePath(QStringLiteral("valuation.pdf")));
        reads = listing.supplierReads();
        count = listing.count();
    }
    state.counters["pages"] = pages;
    state.counters["assets"] = static_cast<double>(count);
    state.counters["warehouse_reads"] = reads;
}

void BM_AnalyticToPdf(benchmark::State& state)
{
    report(state, false);
}

void BM_SyntheticToPdf(benchmark::State& state)
{
    report(state, true);
}

void BM_HandAnalytic(benchmark::State& state)
{
    Suite& s = suite(kAssets);
    QTemporaryDir dir;
    int pages = 0, reads = 0;
    for (auto _ : state) {
        HandPages hand(s, dir.filePath(QStringLiteral("hand.pdf")));
        // The group read sits inside the timed loop because the listing does the equivalent work
        // on each run.
        hand.m_groups = readGroups(s);
        // HandPages is rebuilt for each iteration, so its supplier-name cache starts empty and
        // warehouse_reads counts the same distinct suppliers as the listing.
        valueAll(s, hand.m_groups, kRawSql, [&hand](const db::Statement& st, const AssetValuation& v) { hand.row(st, v); });
        hand.finish();
        pages = hand.pages();
        reads = hand.supplierReads();
    }
    state.counters["pages"] = pages;
    state.counters["warehouse_reads"] = reads;
}

void BM_RawSynthetic(benchmark::State& state)
{
    Suite& s = suite(kAssets);
    for (auto _ : state) {
        const QHash<qint64, Group> groups = readGroups(s);
        // The empty row callback leaves just the fetch and the arithmetic. DoNotOptimize keeps the
        // grand total from being discarded.
        const AssetValuation grand = valueAll(s, groups, kRawSyntheticSql, [](const db::Statement&, const AssetValuation&) {});
        benchmark::DoNotOptimize(grand.current);
    }
}

// Seconds each: one run a side is steady enough; interleaving spreads the machine's noise.
BENCHMARK(BM_AnalyticToPdf)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly();
// Uses the same settings as its pair above, one iteration per repetition and three repetitions, so
// the aggregates compare like for like.
BENCHMARK(BM_HandAnalytic)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_SyntheticToPdf)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawSynthetic)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly();

} // namespace

#include "ReportBenchMain.h"
