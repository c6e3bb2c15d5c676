// The bench listing against hand-written loops doing the same reads and painting, in the
// same run:
//   - 100,000 assets to PDF vs fetching the rows raw and painting the same texts in the
//     same places on the same pages;
//   - the first page of 1,000,000 assets in the preview (laid out into the page store and
//     painted) vs fetching that page's rows raw and painting one page.
//
//   build/bench/bench_reports
//
// Seeded databases (demo suite plus N assets) are made once under $BENSAT_BENCH_DIR.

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
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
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
struct Suite {
    admin::Target target;
    StderrPrompter prompter;
    std::unique_ptr<data::TSGBD> sgbd;
    data::Session session{true, 1, QStringLiteral("Bench"), 0};
    std::unique_ptr<data::TDados> dados;
    std::unique_ptr<report::ReportEnv> env;

    explicit Suite(qint64 assets)
    {
        target.dir = qEnvironmentVariable("BENSAT_BENCH_DIR", QStringLiteral("/tmp/bensat-bench")) + QStringLiteral("/report%1").arg(assets);
        const QString ready = QDir(target.dir).filePath(QStringLiteral("ready"));
        if (!QFile::exists(ready)) {
            std::fprintf(stderr, "seeding %lld assets...\n", static_cast<long long>(assets));
            admin::createSuite(target, true, true);
            admin::seedAssets(target, assets);
            QFile(ready).open(QIODevice::WriteOnly);
        }
        data::TSGBD::Options o;
        o.exeDir = target.dir;
        o.dataDir = target.dir;
        o.prompter = &prompter;
        o.terminate = [] { throw std::runtime_error("configuração recusada"); };
        sgbd = std::make_unique<data::TSGBD>(o);
        sgbd->DataModuleCreate();
        dados = std::make_unique<data::TDados>(*sgbd, prompter, session);
        env = std::make_unique<report::ReportEnv>(report::ReportEnv{*sgbd, *dados, session.userName, QDateTime::currentDateTime(), {}});
        // Attaching the database and opening the company record happen once per session,
        // long before any report: neither side's timing should carry them.
        sgbd->transaction(data::Db::Bensat);
        report::readCompany(*dados);
    }
};

Suite& suite(qint64 assets)
{
    static std::map<qint64, std::unique_ptr<Suite>> suites;
    auto& s = suites[assets];
    if (!s)
        s = std::make_unique<Suite>(assets);
    return *s;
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
// A few milliseconds each: both warmed up alike (glyph caches, the engine's own first-use
// costs), then repeated so the median is steady on a shared machine.
BENCHMARK(BM_PreviewFirstPage)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_RawFirstPage)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1)->Repetitions(5)->DisplayAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    report::loadReportFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
