// The acquisitions and write-offs listings of one year at a million assets against the raw
// statement fetched and the same lines painted by hand with QPainter, in the same run. The
// statements' plans must read through the COMPRA and BAIXA indexes, never the whole table.
//
//   build/bench/bench_period_listings --benchmark_enable_random_interleaving=true

#include "BenchSuite.h"

#include <db/Statement.h>
#include <report/Conventions.h>
#include <report/Export.h>
#include <report/PageModel.h>
#include <report/Painting.h>
#include <reports/PeriodUnits.h>
#include <reports/TListaEntradas.h>
#include <reports/TListaSaidas.h>

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

// The count of assets that `suite(kAssets)` is keyed by and seeded with. The four benchmarks all
// ask for it, so they share one seeded database.
constexpr qint64 kAssets = 1000000;

// Both the engine listings and the hand loops take their criteria from here. That way the two
// sides of each pair read the same rows.
reports::PeriodUnits year()
{
    return reports::PeriodUnits{QDate(2023, 1, 1), QDate(2023, 12, 31), 0, 32767};
}

// The listings' statements, written out.
const QString kAcquisitions = QStringLiteral(
    "Select BENSATONIO.NOME, BENSATONIO.MODELO, BENSATONIO.MARCA, BENSATONIO.VALOR, BENSATONIO.PLACA, BENSATONIO.COMPRA, BENSATONIO.UNIDADE, "
    "SETOR.DESCRICAO, BENSATONIO.NF from BENSATONIO LEFT JOIN SETOR Setor ON ( Setor.SETOR = BENSATONIO.SETOR ) WHERE ") +
    reports::PeriodUnits::unitCondition(QStringLiteral("Bensatonio.UNIDADE")) + reports::PeriodUnits::dateCondition(QStringLiteral("Bensatonio.COMPRA")) +
    QStringLiteral(" ORDER BY Bensatonio.UNIDADE, Bensatonio.COMPRA, Bensatonio.PLACA");
// The hand loop detects groups by a change of value. It therefore relies on this ORDER BY to keep
// each unit and each write-off day together. Without it, unit and day headings and totals would
// repeat.
const QString kWriteOffs = QStringLiteral("SELECT PLACA, PLACA2, PLACA3, NOME, MODELO, MARCA, VALOR, OBSERVACAO, UNIDADE, BAIXA FROM BENSATONIO WHERE ") +
                           reports::PeriodUnits::unitCondition(QStringLiteral("UNIDADE")) + reports::PeriodUnits::dateCondition(QStringLiteral("BAIXA")) +
                           QStringLiteral(" ORDER BY UNIDADE, BAIXA, PLACA");

// Copies every named parameter of the period onto the statement. The conditions built by
// `unitCondition` and `dateCondition` hold the placeholders. It must run before `open()`.
void bind(db::Statement& st)
{
    const QVariantMap p = year().params();
    for (auto it = p.begin(); it != p.end(); ++it)
        st.setParam(it.key(), it.value());
}

// Portrait pages painted by hand: the company lines and column titles on every page, a
// line for each unit and each day, the rows, and the totals.
class HandPages {
public:
    // The writer's resolution equals the report units per inch, so `mmToUnits` values land
    // directly on the paper. With zero page margins, every coordinate is measured from the paper's
    // edge. The painter begins here, so `finish()` must run to end it and close the file.
    HandPages(Suite& s, const QString& file) : m_company(report::readCompany(*s.dados)), m_writer(file)
    {
        m_writer.setResolution(static_cast<int>(report::kUnitsPerInch));
        m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        m_painter.begin(&m_writer);
        const double margin = report::mmToUnits(10);
        m_left = m_top = margin;
        m_width = report::mmToUnits(210) - 2 * margin;
        // The bottom limit stops short of the footer height, so no line is ever painted into the
        // footer area.
        m_bottom = report::mmToUnits(297) - margin - report::kFooterHeight;
        m_font = QFont(QStringLiteral("Liberation Sans"));
        m_font.setPointSizeF(7);
        m_bold = m_font;
        m_bold.setBold(true);
    }
    // texts at fixed fractions of the width, one line of `height`.
    void line(const QStringList& texts, bool bold, double height = 15)
    {
        // With `m_pages` still 0, the first line always opens the first page. After that, a new
        // page starts only when this line would pass `m_bottom`.
        if (m_pages == 0 || m_y + height > m_bottom)
            newPage();
        m_painter.setFont(bold ? m_bold : m_font);
        // The width is split evenly between the texts. For example, seven texts on a width W get
        // W/7 each, less a 3-unit gap.
        const double w = m_width / texts.size();
        for (int i = 0; i < texts.size(); ++i)
            m_painter.drawText(QRectF(m_left + i * w, m_y, w - 3, height), Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
        m_y += height;
    }
    // Paints the footer of the last page, which `newPage()` never reaches. It then ends the
    // painter, completing the PDF.
    void finish()
    {
        footer();
        m_painter.end();
    }
    int pages() const { return m_pages; }

private:
    void newPage()
    {
        // The page being left gets its footer before the writer advances. So, with three pages,
        // footers 1 and 2 come from here and 3 from `finish()`.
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
        // Lines start below the company block and the grey 18-unit band. The band is filled but
        // holds no text.
        m_y = m_top + report::kCompanyBlockHeight;
        m_painter.fillRect(QRectF(m_left, m_y, m_width, 18), Qt::lightGray);
        m_y += 18;
    }
    void footer()
    {
        m_painter.drawLine(QPointF(m_left, m_bottom), QPointF(m_left + m_width, m_bottom));
        m_painter.drawText(QRectF(m_left + m_width - 100, m_bottom + 2, 100, 14), Qt::AlignRight | Qt::AlignVCenter,
                           QStringLiteral("Página: %1").arg(m_pages));
    }

    report::CompanyInfo m_company;
    QPdfWriter m_writer;
    QPainter m_painter;
    QFont m_font, m_bold;
    double m_left = 0, m_top = 0, m_width = 0, m_bottom = 0, m_y = 0;
    int m_pages = 0;
};

// A fresh `Listing` is built in each iteration, so its construction is timed. The seeded suite is
// taken outside the loop. The counter keeps the page count of the last iteration.
template <typename Listing>
void engine(benchmark::State& state)
{
    Suite& s = suite(kAssets);
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        Listing listing(*s.env);
        listing.setCriteria(year());
        pages = report::writePdf(listing, dir.filePath(QStringLiteral("listing.pdf")));
    }
    state.counters["pages"] = pages;
}

// Fails the benchmark when the statement would read the whole asset table.
bool indexed(benchmark::State& state, Suite& s, const QString& sql)
{
    // Only the plan is asked for: the statement is neither bound nor opened.
    db::Statement st(s.sgbd->transaction(data::Db::Bensat), sql);
    const QString plan = st.plan();
    // Firebird writes NATURAL for a table read in storage order. Skipping with an error marks the
    // benchmark failed, and `false` stops the caller before its loop.
    if (plan.contains(QStringLiteral("BENSATONIO NATURAL"))) {
        state.SkipWithError(("full read: " + plan.toStdString()).c_str());
        return false;
    }
    return true;
}

void BM_AcquisitionsToPdf(benchmark::State& state)
{
    engine<reports::TListaEntradas>(state);
}

void BM_WriteOffsToPdf(benchmark::State& state)
{
    engine<reports::TListaSaidas>(state);
}

void BM_HandAcquisitions(benchmark::State& state)
{
    Suite& s = suite(kAssets);
    // The plan check runs before the loop, so its cost stays out of the timing.
    if (!indexed(state, s, kAcquisitions))
        return;
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        // Built inside the loop, so reading the company record is timed, as on the engine side.
        HandPages hand(s, dir.filePath(QStringLiteral("hand.pdf")));
        db::Statement st(s.sgbd->transaction(data::Db::Bensat), kAcquisitions);
        bind(st);
        st.open();
        // The -1 unit and the invalid day make the first row open both a unit heading and a day
        // heading.
        qint64 unit = -1;
        QDate day;
        double total = 0;
        while (st.fetch()) {
            if (st.asInt64(6) != unit) {
                unit = st.asInt64(6);
                // Clearing the day makes a new unit repeat its first day heading, even when that
                // date equals the previous unit's last date.
                day = {};
                hand.line({QStringLiteral("Unidade: %1").arg(unit)}, true, 20);
            }
            // Only the date part of COMPRA is kept, so rows from the same day group together
            // whatever their time.
            const QDate d = st.value(5).toDateTime().date();
            if (d != day) {
                day = d;
                hand.line({QStringLiteral("Data de Aquisição: ") + d.toString(QStringLiteral("dd/MM/yyyy"))}, true, 18);
            }
            // The columns are plate, name, model, brand, sector description, NF and amount. In
            // select indexes these are 4, 0, 1, 2, 7, 8 and 3.
            hand.line({st.asString(4).trimmed(), st.asString(0).trimmed(), st.asString(1).trimmed(), st.asString(2).trimmed(),
                       st.asString(7).trimmed(), st.asString(8).trimmed(), report::formatAmount(st.asDouble(3))},
                      false);
            // One total across all units, painted once after the loop.
            total += st.asDouble(3);
        }
        hand.line({QStringLiteral("Total"), report::formatTotal(total)}, true, 22);
        hand.finish();
        pages = hand.pages();
    }
    state.counters["pages"] = pages;
}

void BM_HandWriteOffs(benchmark::State& state)
{
    Suite& s = suite(kAssets);
    if (!indexed(state, s, kWriteOffs))
        return;
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        HandPages hand(s, dir.filePath(QStringLiteral("hand.pdf")));
        db::Statement st(s.sgbd->transaction(data::Db::Bensat), kWriteOffs);
        bind(st);
        st.open();
        // `listed` is never reset, so each unit's closing line shows the running count of every
        // asset listed so far.
        qint64 unit = -1, listed = 0;
        QDate day;
        double unitTotal = 0, dayTotal = 0;
        // A day total is painted only once a day has been opened; `dayTotal` is then cleared
        // either way.
        auto closeDay = [&] {
            if (day.isValid())
                hand.line({QStringLiteral("Total do dia  %1 = %2").arg(day.toString(QStringLiteral("dd/MM/yyyy")), report::formatTotal(dayTotal))}, true, 18);
            dayTotal = 0;
        };
        // The day is closed first, so its total comes before the unit's total. `unit >= 0` skips
        // the sentinel, so no unit line is painted before the first unit.
        auto closeUnit = [&] {
            closeDay();
            if (unit >= 0)
                hand.line({QStringLiteral("Total de Bens no relatório:  %1      Total da Unidade %2 = %3").arg(listed).arg(unit).arg(report::formatTotal(unitTotal))},
                          true, 22);
            unitTotal = 0;
            day = {};
        };
        while (st.fetch()) {
            if (st.asInt64(8) != unit) {
                closeUnit();
                unit = st.asInt64(8);
                hand.line({QStringLiteral("Unidade: %1").arg(unit)}, true, 20);
            }
            const QDate d = st.value(9).toDateTime().date();
            if (d != day) {
                closeDay();
                day = d;
                hand.line({QStringLiteral("Data de Baixa: ") + d.toString(QStringLiteral("dd/MM/yyyy"))}, true, 18);
            }
            // Each asset takes two lines. The first holds plate, name, brand and amount. The
            // second holds PLACA2, PLACA3, model and the observation, with its whitespace and line
            // breaks collapsed onto one line.
            hand.line({st.asString(0).trimmed(), st.asString(3).trimmed(), st.asString(5).trimmed(), report::formatAmount(st.asDouble(6))}, false);
            hand.line({st.asString(1).trimmed(), st.asString(2).trimmed(), QStringLiteral("Modelo: ") + st.asString(4).trimmed(),
                       QStringLiteral("Observação: ") + st.value(7).toString().simplified()},
                      false);
            unitTotal += st.asDouble(6);
            dayTotal += st.asDouble(6);
            ++listed;
        }
        // Closes the last day and the last unit. On an empty result, the unit is still -1 and the
        // day invalid, so only the footer is painted.
        closeUnit();
        hand.finish();
        pages = hand.pages();
    }
    state.counters["pages"] = pages;
}

// Each repetition paints the whole listing exactly once. The three repetitions are shown only as
// their aggregates.
BENCHMARK(BM_AcquisitionsToPdf)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_HandAcquisitions)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_WriteOffsToPdf)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_HandWriteOffs)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly();

} // namespace

#include "ReportBenchMain.h"
