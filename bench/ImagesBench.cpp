// The image bank at 500 items of one owner (real JPEGs of twelve sizes, one in 25 a PDF),
// each next to the raw client API doing the same necessary work, in the same run:
//   - the panel opening the owner and showing its first item (the grid filled as far as it
//     shows, the picture decoded and fitted to the view), without and with the painting of
//     the screen, vs the raw fetch of the rows the grid shows plus one blob read and JPEG
//     decode;
//   - moving to the next item vs one blob read and decode by the item's key (prepared once);
//   - "Exportar tudo" into an empty folder vs one statement reading every item's bytes and
//     writing them to files of the same names.
// The list's statement must read IMAGENS through its owner index.
//
//   build/bench/bench_images --benchmark_enable_random_interleaving=true

#include "BenchRatios.h"
#include "BenchSuite.h"
#include "HandPages.h"

#include <data/Clock.h>
#include <db/Statement.h>
#include <images/Chooser.h>
#include <images/ImageRules.h>
#include <images/TBancoImagens.h>
#include <report/Painting.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

constexpr qint64 kItems = 500;
const QString kOwner = QStringLiteral("bensa1");

SeededSuite& imagesSuite()
{
    static SeededSuite s(QStringLiteral("images%1-assets").arg(kItems), 1000, std::make_unique<StderrPrompter>(),
                         ExtraSeed{0, 0, kItems, kOwner});
    return s;
}

db::Transaction& imagens()
{
    return imagesSuite().sgbd->transaction(data::Db::Imagens);
}

// The panel's list, as its dataset writes it.
const QString kListSql = QStringLiteral("SELECT NUMERO, TIPO, NOME, CODIGO, EXTENSAO, DESCRICAO, DATA, USER1, DATA1, USER2, DATA2, VENCIMENTO, "
                                        "ARQUIVO, LOCAL FROM IMAGENS\nwhere ( tipo = :tipo )\nORDER BY NUMERO\nASC");
const QString kBytesSql = QStringLiteral("SELECT IMAGEM FROM IMAGENS WHERE NUMERO = :NUMERO");

// "Exportar tudo" is answered with the folder set last.
class FolderChooser : public images::Chooser {
public:
    QString path;
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&) override { return {}; }
    QString folder(const QString&) override { return path; }
    int choose(const QString&, const QStringList&) override { return -1; }
};

// The panel as the asset window's "Imagens" tab holds it: painted on the screen, or not
// shown, where the panel's own work is left (the grid's rows, the picture decoded and fitted).
struct Panel {
    FolderChooser chooser;
    StderrPrompter prompter;
    images::TBancoImagens panel;
    explicit Panel(bool shown = false)
        : panel({*imagesSuite().sgbd, prompter, imagesSuite().session, data::Clock::current(), chooser, {}})
    {
        panel.resize(1280, 760);
        panel.show();
        QCoreApplication::processEvents();
        if (!shown)
            panel.hide();
        panel.banco().setOwner(kOwner);
    }
    void open()
    {
        panel.banco().close();
        panel.banco().open();
        // The grid asks for the rows it shows once it lays out.
        QCoreApplication::processEvents();
    }
    db::Dataset& ds() { return panel.banco().dataset(); }
};

struct Item {
    int numero;
    QString nome, code;
};

std::vector<Item> items()
{
    db::Statement st(imagens(), QStringLiteral("SELECT NUMERO, NOME, EXTENSAO FROM IMAGENS WHERE TIPO = :TIPO ORDER BY NUMERO"));
    st.setParam(QStringLiteral("TIPO"), kOwner);
    st.open();
    std::vector<Item> out;
    while (st.fetch())
        out.push_back({static_cast<int>(st.asInt64(0)), st.asString(1).trimmed(), st.asString(2).trimmed()});
    return out;
}

// What showing an item needs at least: its bytes, decoded when they are a picture.
qint64 decode(db::Statement& bytes, const Item& item)
{
    if (!images::isPictureCode(item.code))
        return 0;
    bytes.setParam(QStringLiteral("NUMERO"), item.numero);
    bytes.open();
    QImage image;
    if (bytes.fetch())
        image.loadFromData(bytes.value(0).toByteArray(), "JPEG");
    bytes.close();
    benchmark::DoNotOptimize(image.bits());
    return image.width();
}

// How many rows the panel's grid holds once open: the floor fetches as many.
int rowsShown()
{
    static const int rows = [] {
        Panel p;
        p.open();
        return p.ds().recordCount();
    }();
    return rows;
}

// 0: the panel's own work; 1: also painted on the (offscreen) screen.
void BM_OpenOwner(benchmark::State& state)
{
    Panel p(state.range(0) == 1);
    for (auto _ : state)
        p.open();
    state.counters["rows"] = p.ds().recordCount();
}

void BM_RawOpenOwner(benchmark::State& state)
{
    const int shown = rowsShown();
    {
        db::Statement probe(imagens(), kListSql);
        if (!planUses(state, probe, QStringLiteral("IMAGENS"), QStringLiteral("IX_IMAGENS_TIPO")))
            return;
    }
    qint64 rows = 0;
    for (auto _ : state) {
        db::Statement list(imagens(), kListSql);
        list.setParam(QStringLiteral("TIPO"), kOwner);
        list.open();
        Item first{-1, {}, {}};
        rows = 0;
        while (rows < shown && list.fetch()) {
            for (int c = 0; c < list.columnCount(); ++c)
                benchmark::DoNotOptimize(list.value(c));
            if (first.numero < 0)
                first = {static_cast<int>(list.asInt64(0)), list.asString(2), list.asString(4).trimmed()};
            ++rows;
        }
        list.close();
        db::Statement bytes(imagens(), kBytesSql);
        decode(bytes, first);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_NextItem(benchmark::State& state)
{
    Panel p;
    p.open();
    for (auto _ : state) {
        p.ds().next();
        if (p.ds().eof())
            p.ds().first();
    }
}

void BM_RawNextItem(benchmark::State& state)
{
    const std::vector<Item> all = items();
    db::Statement bytes(imagens(), kBytesSql);
    size_t i = 0;
    for (auto _ : state)
        decode(bytes, all[++i % all.size()]);
}

void BM_ExportAll(benchmark::State& state)
{
    Panel p;
    p.open();
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        p.chooser.path = dir->path();
        state.ResumeTiming();
        written = p.panel.banco().exportarTudo();
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
    state.counters["files"] = written;
}

void BM_RawExportAll(benchmark::State& state)
{
    const QString sql = QStringLiteral("SELECT NOME, EXTENSAO, IMAGEM FROM IMAGENS WHERE TIPO = :TIPO ORDER BY NUMERO");
    {
        db::Statement probe(imagens(), sql);
        if (!planUses(state, probe, QStringLiteral("IMAGENS"), QStringLiteral("IX_IMAGENS_TIPO")))
            return;
    }
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        db::Statement st(imagens(), sql);
        st.setParam(QStringLiteral("TIPO"), kOwner);
        st.open();
        const QDir folder(dir->path());
        written = 0;
        while (st.fetch()) {
            const QByteArray bytes = st.value(2).toByteArray();
            QFile out(folder.filePath(images::itemFileName(st.asString(0).trimmed(), st.asString(1).trimmed(), QStringLiteral("jpg"))));
            if (out.open(QIODevice::NewOnly) && out.write(bytes) == bytes.size())
                ++written;
        }
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
    state.counters["files"] = written;
}

BENCHMARK(BM_OpenOwner)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawOpenOwner)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_NextItem)->Unit(benchmark::kMicrosecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawNextItem)->Unit(benchmark::kMicrosecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_ExportAll)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawExportAll)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();

const bool kRatios = compare("BM_OpenOwner/0", "BM_RawOpenOwner", 2.0) &&
                     compare("BM_OpenOwner/1", "BM_RawOpenOwner", 2.0) && compare("BM_NextItem", "BM_RawNextItem", 2.0) &&
                     compare("BM_ExportAll", "BM_RawExportAll", 2.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    report::loadReportFonts();
    return bench::runBenchmarks(argc, argv);
}
