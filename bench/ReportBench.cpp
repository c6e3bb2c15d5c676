// The bench listing against hand-written loops doing the same reads and painting, in the
// same run:
//   - 100,000 assets to PDF vs fetching the rows raw and painting the same texts in the
//     same places on the same pages;
//   - the first page of 1,000,000 assets in the preview (listing built, laid out into the
//     page store and painted) vs reading the company record, fetching that page's rows raw
//     and painting one page;
//   - previewing 1,000,000 assets to the last page vs fetching them all raw and painting one
//     page: peak resident memory, each side alone in a child process.
//
//   build/bench/bench_reports --benchmark_enable_random_interleaving=true
//
// Seeded databases (demo suite plus N assets) are made once under $BENSAT_BENCH_DIR.

#include "SeededSuite.h"

#include <admin/Seed.h>
#include <admin/Suite.h>
#include <data/Prompter.h>
#include <data/Sgbd.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <db/Statement.h>
#include <report/Conventions.h>
#include <report/Export.h>
#include <report/PageStore.h>
#include <report/Painting.h>
#include <report/Paginator.h>
#include <reports/BenchListing.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QProcess>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

class StderrPrompter : public data::Prompter {
public:
    data::Button message(data::MessageKind, const QString& text, data::Buttons) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return data::Button::Ok;
    }
    bool input(const QString&, const QString&, QString&, bool) override { return false; }
};

// A suite with the demo company and `assets` assets, and the report environment over it.
struct Suite : bench::SeededSuite {
    explicit Suite(qint64 assets) : bench::SeededSuite(QStringLiteral("report"), assets, std::make_unique<StderrPrompter>()) {}
};

std::map<qint64, std::unique_ptr<Suite>>& suites()
{
    static std::map<qint64, std::unique_ptr<Suite>> all;
    return all;
}

Suite& suite(qint64 assets)
{
    auto& s = suites()[assets];
    if (!s)
        s = std::make_unique<Suite>(assets);
    return *s;
}

// The embedded engine locks a database to one process: a child process can only open it
// once this one has let go.
void releaseSuite(qint64 assets)
{
    suites().erase(assets);
}

// The listing's page, painted by hand: the same texts at the same places. Made inside the
// timed loops, as the engine's side builds its report there: reading the company record is
// part of what either side does once the user asks for the listing.
struct HandPage {
    report::CompanyInfo company;
    double width = 0, top = 0, bottom = 0, left = 0, pageHeight = 0;
    QFont font, bold, big;
    int rowsPerPage = 0;

    explicit HandPage(Suite& s) : company(report::readCompany(*s.dados))
    {
        // A4 portrait with 10 mm margins, as the listing's page.
        const double margin = report::mmToUnits(10);
        left = margin;
        top = margin;
        width = report::mmToUnits(210) - 2 * margin;
        pageHeight = report::mmToUnits(297);
        bottom = pageHeight - margin - report::kFooterHeight;
        rowsPerPage = static_cast<int>((bottom - top - report::kCompanyBlockHeight - 18) / 15);
        font = QFont(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(8);
        bold = font;
        bold.setBold(true);
        big = font;
        big.setPointSizeF(14);
        big.setBold(true);
    }
    void header(QPainter& p) const
    {
        p.setFont(big);
        p.drawText(QRectF(left + 90, top, 400, 24), Qt::AlignLeft | Qt::AlignVCenter, company.name);
        p.setFont(font);
        p.drawText(QRectF(left + 90, top + 26, 400, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Endereço: ") + company.address);
        p.drawText(QRectF(left + 90, top + 40, 400, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Cidade..: ") + company.city);
        p.drawText(QRectF(left + 90, top + 54, 400, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("E-mail..: ") + company.email);
        p.drawText(QRectF(left + width - 200, top + 26, 200, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("CNPJ: ") + company.cnpj);
        p.drawText(QRectF(left + width - 200, top + 40, 200, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Telefone: ") + company.phone);
        p.drawLine(QPointF(left, top + 80), QPointF(left + width, top + 80));
        p.setFont(bold);
        p.drawText(QRectF(left, top + 84, width, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Listagem de Bens"));
        const double y = top + report::kCompanyBlockHeight;
        p.fillRect(QRectF(left, y, width, 18), Qt::lightGray);
        p.drawText(QRectF(left, y, 70, 18), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Código"));
        p.drawText(QRectF(left + 74, y, 330, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Descrição"));
        p.drawText(QRectF(left + 408, y, 110, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Marca"));
        p.drawText(QRectF(left + 522, y, 80, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Placa"));
        p.drawText(QRectF(left + width - 100, y, 100, 18), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Valor"));
        p.setFont(font);
    }
    void row(QPainter& p, int i, const db::Statement& st) const
    {
        const double y = top + report::kCompanyBlockHeight + 18 + i * 15;
        p.fillRect(QRectF(left, y, width, 15), i % 2 ? QColor(0xE0, 0xF0, 0xFF) : QColor(Qt::white));
        p.drawText(QRectF(left, y, 70, 15), Qt::AlignRight | Qt::AlignVCenter, QString::number(st.asInt64(0)));
        p.drawText(QRectF(left + 74, y, 330, 15), Qt::AlignLeft | Qt::AlignVCenter, st.asString(1).trimmed());
        p.drawText(QRectF(left + 408, y, 110, 15), Qt::AlignLeft | Qt::AlignVCenter, st.asString(2).trimmed());
        p.drawText(QRectF(left + 522, y, 80, 15), Qt::AlignLeft | Qt::AlignVCenter, st.asString(3).trimmed());
        p.drawText(QRectF(left + width - 100, y, 100, 15), Qt::AlignRight | Qt::AlignVCenter, report::formatAmount(st.asDouble(4)));
    }
    void footer(QPainter& p, int page) const
    {
        const double y = pageHeight - top - report::kFooterHeight;
        p.drawLine(QPointF(left, y), QPointF(left + width, y));
        p.drawText(QRectF(left, y + 2, 200, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Horário: 12:00:00   Data: 01/01/2024"));
        p.drawText(QRectF(left + width - 100, y + 2, 100, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Página: %1").arg(page));
        p.drawText(QRectF(left, y + 18, 400, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Bensatonio - controle patrimonial"));
        p.drawText(QRectF(left, y + 32, 400, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("www.bensatonio.com.br"));
    }
};

const QString kRawSql = QStringLiteral("SELECT PRODUTO, NOME, MARCA, PLACA, VALOR FROM BENSATONIO ORDER BY PRODUTO");

void BM_ListingToPdf(benchmark::State& state)
{
    Suite& s = suite(state.range(0));
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        reports::BenchListing listing(*s.env);
        pages = report::writePdf(listing, dir.filePath(QStringLiteral("listing.pdf")));
    }
    state.counters["pages"] = pages;
}

void BM_HandLoopToPdf(benchmark::State& state)
{
    Suite& s = suite(state.range(0));
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        const HandPage hand(s);
        QPdfWriter writer(dir.filePath(QStringLiteral("hand.pdf")));
        writer.setResolution(static_cast<int>(report::kUnitsPerInch));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        db::Statement st(s.sgbd->transaction(data::Db::Bensat), kRawSql);
        st.open();
        int i = 0;
        pages = 0;
        while (st.fetch()) {
            if (i == 0) {
                if (pages++ > 0)
                    writer.newPage();
                hand.header(p);
            }
            hand.row(p, i, st);
            if (++i == hand.rowsPerPage) {
                hand.footer(p, pages);
                i = 0;
            }
        }
        hand.footer(p, pages);
        p.end();
    }
    state.counters["pages"] = pages;
}

void BM_PreviewFirstPage(benchmark::State& state)
{
    Suite& s = suite(state.range(0));
    for (auto _ : state) {
        reports::BenchListing listing(*s.env);
        report::PageStore store;
        report::Paginator layout(listing, store);
        layout.start();
        while (store.pageCount() == 0 && layout.step(64)) {
        }
        const auto page = store.page(0);
        QImage image(page->size.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        report::paintPage(p, *page);
        p.end();
        layout.cancel();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_RawFirstPage(benchmark::State& state)
{
    Suite& s = suite(state.range(0));
    for (auto _ : state) {
        const HandPage hand(s);
        QImage image(QSize(794, 1123), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        db::Statement st(s.sgbd->transaction(data::Db::Bensat), kRawSql);
        st.open();
        hand.header(p);
        for (int i = 0; i < hand.rowsPerPage && st.fetch(); ++i)
            hand.row(p, i, st);
        hand.footer(p, 1);
        p.end();
        st.close();
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_ListingToPdf)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HandLoopToPdf)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
// Peak resident memory of this process so far (VmHWM), in KiB; -1 when unknown.
long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

QImage paintedPage(const report::Page& page)
{
    QImage image(page.size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    report::paintPage(p, page);
    return image;
}

// The memory measure's sides, each run alone in a fresh process (this program with
// --memory-child=engine|floor); each prints one line of key=value figures.
//   engine: the preview's work to the last page: page 1 painted as soon as it is complete,
//           the rest laid out into the page store, the last page painted, then pages
//           across the document paged to (decoded back from the file).
//   floor:  the raw fetch of every row plus one hand-painted page.
int memoryChild(const QString& side)
{
    constexpr qint64 kAssets = 1000000;
    Suite& s = suite(kAssets);
    if (side == QLatin1String("engine")) {
        reports::BenchListing listing(*s.env);
        report::PageStore store;
        report::Paginator layout(listing, store);
        layout.start();
        while (store.pageCount() == 0 && layout.step(64)) {
        }
        benchmark::DoNotOptimize(paintedPage(*store.page(0)).constBits());
        while (layout.step(64)) {
        }
        const int pages = store.pageCount();
        benchmark::DoNotOptimize(paintedPage(*store.page(pages - 1)).constBits());
        int mostCached = store.cachedPages();
        for (int i = 0; i < pages; i += pages / 64 + 1) {
            benchmark::DoNotOptimize(store.page(i)->items.size());
            mostCached = std::max(mostCached, store.cachedPages());
        }
        std::printf("peak_kb=%ld pages=%d rows=%lld index_bytes=%zu cached=%d\n", peakResidentKb(), pages,
                    static_cast<long long>(layout.rowCount()), store.indexBytes(), mostCached);
        return 0;
    }
    if (side == QLatin1String("floor")) {
        const HandPage hand(s);
        QImage image(QSize(794, 1123), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        db::Statement st(s.sgbd->transaction(data::Db::Bensat), kRawSql);
        st.open();
        hand.header(p);
        qint64 rows = 0;
        for (; rows < hand.rowsPerPage && st.fetch(); ++rows)
            hand.row(p, static_cast<int>(rows), st);
        hand.footer(p, 1);
        p.end();
        // Every other row read as the hand loop reads a row it paints.
        qint64 sink = 0;
        for (; st.fetch(); ++rows)
            sink += st.asInt64(0) + st.asString(1).trimmed().size() + st.asString(2).trimmed().size() +
                    st.asString(3).trimmed().size() + report::formatAmount(st.asDouble(4)).size();
        st.close();
        benchmark::DoNotOptimize(sink);
        benchmark::DoNotOptimize(image.constBits());
        std::printf("peak_kb=%ld rows=%lld\n", peakResidentKb(), static_cast<long long>(rows));
        return 0;
    }
    std::fprintf(stderr, "--memory-child: engine or floor\n");
    return 2;
}

// Runs one side in a child process and returns its figures.
std::map<QString, double> runMemoryChild(const QString& side)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory-child=") + side});
    std::map<QString, double> figures;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return figures;
    for (const QByteArray& pair : child.readAllStandardOutput().trimmed().split(' ')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0)
            figures[QString::fromLatin1(pair.left(eq))] = pair.mid(eq + 1).toDouble();
    }
    return figures;
}

// Previewing 1,000,000 rows to the last page against the raw fetch of all rows plus one
// hand-painted page: peak resident memory of each in its own process (the median of three
// alternating runs), and what the page store held.
void BM_PreviewMemory(benchmark::State& state)
{
    releaseSuite(state.range(0));
    std::vector<double> engine, floor;
    std::map<QString, double> last;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            const auto e = runMemoryChild(QStringLiteral("engine"));
            const auto f = runMemoryChild(QStringLiteral("floor"));
            if (e.count(QStringLiteral("peak_kb")) == 0 || f.count(QStringLiteral("peak_kb")) == 0) {
                state.SkipWithError("a memory child failed");
                return;
            }
            engine.push_back(e.at(QStringLiteral("peak_kb")));
            floor.push_back(f.at(QStringLiteral("peak_kb")));
            last = e;
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double e = median(engine), f = median(floor);
    state.counters["engine_MiB"] = e / 1024;
    state.counters["floor_MiB"] = f / 1024;
    state.counters["ratio"] = e / f;
    state.counters["pages"] = last[QStringLiteral("pages")];
    state.counters["index_B_per_page"] = last[QStringLiteral("index_bytes")] / last[QStringLiteral("pages")];
    state.counters["max_cached_pages"] = last[QStringLiteral("cached")];
}

// A few milliseconds each: both warmed up alike (glyph caches, the engine's own first-use
// costs), then repeated so the median is steady on a shared machine.
BENCHMARK(BM_PreviewFirstPage)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_RawFirstPage)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_PreviewMemory)->Arg(1000000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    report::loadReportFonts();
    for (int i = 1; i < argc; ++i)
        if (const QString arg = QString::fromLocal8Bit(argv[i]); arg.startsWith(QLatin1String("--memory-child=")))
            return memoryChild(arg.mid(15));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
