// The asset listings at a million assets against hand-written loops doing the same reads
// and painting, in the same run:
//   - by group and by supplier, no criterion, to PDF vs fetching the same statement raw
//     and painting the same lines on the same pages (each unit on a new page, a caption
//     per group or supplier, the group totals); by supplier each side reads a supplier's
//     name once, and the counter shows how many warehouse reads the listing made;
//   - "Listagem Bens" (the shared asset list by code) and the alphabetical listing: the
//     first page laid out in the preview and painted vs fetching that page's rows raw with
//     the same statement and painting one page.
// The listings by group and supplier are the whole table, so their plan is a sorted natural
// read; the first-page listings must walk an index in their order (a sort would read all).
//
//   build/bench/bench_asset_listings --benchmark_enable_random_interleaving=true

#include "BenchRatios.h"
#include "BenchSuite.h"
#include "HandPages.h"

#include <data/TDados.h>
#include <db/Dataset.h>
#include <db/Statement.h>
#include <report/Export.h>
#include <report/PageStore.h>
#include <report/Painting.h>
#include <report/Paginator.h>
#include <reports/Listing.h>
#include <reports/TListaBens.h>
#include <reports/TListaBensGrupo.h>
#include <reports/TListaBensSecretariaEstadual.h>

#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;
using Mode = reports::TListaBensGrupo::Mode;

// Every benchmark opens the suite at this count, so each listing and its hand loop read the same
// table.
constexpr qint64 kAssets = 1000000;

// The statements of the listing by group and by supplier with no criterion, written out.
const QString kByGroup = QStringLiteral("SELECT * FROM BENSATONIO\nWHERE (1=1) \nORDER BY UNIDADE, GRUPO, SETOR ASC");
// Ordering by UNIDADE and then CLIFOR (or GRUPO) keeps each unit's rows together, and each
// supplier's or group's rows together within a unit. The hand loop's change tests depend on that.
const QString kBySupplier = QStringLiteral("SELECT * FROM BENSATONIO\n\nORDER BY UNIDADE, CLIFOR, GRUPO, SETOR ASC");

// A null column gives an empty string rather than going through asString, and other values lose
// their surrounding blanks.
QString trimmed(const db::Statement& st, int column)
{
    return st.isNull(column) ? QString() : st.asString(column).trimmed();
}

QString shortDate(const db::Statement& st, int column)
{
    // Keeps only the date part of a timestamp and writes day, month and four-digit year with
    // slashes. A null column gives an empty string.
    return st.isNull(column) ? QString() : st.value(column).toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

// Runs a two-column key/description query on the asset database and returns it as a hash, so
// captions later look up units and groups without further reads.
QHash<qint64, QString> lookup(Suite& s, const QString& sql)
{
    return reports::Listing::descriptions(s.sgbd->transaction(data::Db::Bensat), sql);
}

// Range 0 lists by group and range 1 by supplier. The counters keep the values from the last
// iteration.
void BM_GroupListingToPdf(benchmark::State& state)
{
    const Mode mode = state.range(0) ? Mode::Supplier : Mode::Group;
    Suite& s = suite(kAssets);
    // Each iteration writes to the same path in this directory, which is removed when the
    // benchmark returns.
    QTemporaryDir dir;
    int pages = 0, reads = 0;
    qint64 count = 0;
    for (auto _ : state) {
        reports::TListaBensGrupo listing(*s.env, mode);
        listing.setCriteria({});
        // writePdf returns the page count, which is reported next to the hand loop's count.
        pages = report::writePdf(listing, dir.filePath(QStringLiteral("listing.pdf")));
        reads = listing.supplierReads();
        count = listing.count();
    }
    state.counters["pages"] = pages;
    state.counters["assets"] = static_cast<double>(count);
    state.counters["warehouse_reads"] = reads;
    if (mode == Mode::Supplier) {
        // Counted after the timed loop, so this query is not timed. COUNT(DISTINCT) skips null
        // suppliers, so the check below holds the listing to at most one warehouse read per
        // supplier.
        db::Statement st(s.sgbd->transaction(data::Db::Bensat), QStringLiteral("SELECT COUNT(DISTINCT CLIFOR) FROM BENSATONIO"));
        st.open();
        st.fetch();
        state.counters["suppliers"] = static_cast<double>(st.asInt64(0));
        if (reads > st.asInt64(0))
            state.SkipWithError("more than one warehouse read per supplier");
    }
}

void BM_HandGroupListing(benchmark::State& state)
{
    const Mode mode = state.range(0) ? Mode::Supplier : Mode::Group;
    Suite& s = suite(kAssets);
    {
        // The plan is printed in its own scope, so the probe statement is gone before timing
        // starts.
        db::Statement probe(s.sgbd->transaction(data::Db::Bensat), mode == Mode::Supplier ? kBySupplier : kByGroup);
        printPlan(probe.plan().simplified());
    }
    QTemporaryDir dir;
    int pages = 0, reads = 0;
    for (auto _ : state) {
        // Column x positions leave a 4-point gap after each column. Codigo ends at 50, so
        // Descrição starts at 54. 54+220+4 gives 278, and the last column ends at 460+78=538.
        HandPages hand(s, mode == Mode::Supplier ? QStringLiteral("Listagem de bens Por Fornecedor") : QStringLiteral("Listagem Bens por Grupo Bensatonial"),
                       false,
                       {{QStringLiteral("Codigo"), 0, 50, true},
                        {QStringLiteral("Descrição"), 54, 220},
                        {QStringLiteral("Tombo"), 278, 60},
                        {QStringLiteral("Contábil"), 342, 40},
                        {QStringLiteral("Aquisição"), 386, 70},
                        {QStringLiteral("Baixa em"), 460, 78}},
                       dir.filePath(QStringLiteral("hand.pdf")));
        // Both lookups are rebuilt every iteration, so their cost is part of each timed pass.
        const QHash<qint64, QString> units = lookup(s, QStringLiteral("SELECT FILIAL, DESCRICAO FROM FILIAL"));
        const QHash<qint64, QString> groups = lookup(s, QStringLiteral("SELECT GRUPO, DESCRICAO FROM GRUPOP"));
        // The supplier name cache and the read counter start empty each iteration, so reads
        // reports one pass.
        QHash<qint64, QString> names;
        reads = 0;
        db::Statement st(s.sgbd->transaction(data::Db::Bensat), mode == Mode::Supplier ? kBySupplier : kByGroup);
        st.open();
        // Column positions are resolved once after open, not on every row.
        const int cProduto = st.columnIndex(QStringLiteral("PRODUTO")), cNome = st.columnIndex(QStringLiteral("NOME")),
                  cModelo = st.columnIndex(QStringLiteral("MODELO")), cMarca = st.columnIndex(QStringLiteral("MARCA")),
                  cPlaca = st.columnIndex(QStringLiteral("PLACA")), cContabil = st.columnIndex(QStringLiteral("CONTABIL")),
                  cCompra = st.columnIndex(QStringLiteral("COMPRA")), cBaixa = st.columnIndex(QStringLiteral("BAIXA")),
                  cUnidade = st.columnIndex(QStringLiteral("UNIDADE")),
                  cKey = st.columnIndex(mode == Mode::Supplier ? QStringLiteral("CLIFOR") : QStringLiteral("GRUPO"));
        // A null key gives an empty name with no read. In group mode the name comes from the
        // groups hash. In supplier mode a cache miss costs one query on the warehouse database.
        // The result is cached even when no row is found. For example, supplier 7 appearing under
        // three units costs one read.
        auto describe = [&](const QVariant& key) -> QString {
            if (key.isNull())
                return {};
            if (mode == Mode::Group)
                return groups.value(key.toLongLong());
            auto found = names.constFind(key.toLongLong());
            if (found != names.constEnd())
                return *found;
            ++reads;
            db::Statement name(s.sgbd->transaction(data::Db::Almoxa), QStringLiteral("SELECT NOME FROM CADASTRO WHERE FORNECEDOR = :FORNECEDOR"));
            name.setParam(QStringLiteral("FORNECEDOR"), key.toLongLong());
            name.open();
            return *names.insert(key.toLongLong(), name.fetch() ? name.asString(0).trimmed() : QString());
        };
        // first marks that no row has been painted yet. It suppresses the group total and the page
        // break before the first unit.
        bool first = true;
        qint64 unit = 0, groupCount = 0, groupOff = 0, count = 0, off = 0;
        QVariant key;
        // Runs before key takes the new row's key, so the total names the group that just ended.
        // Its counters reset for the next group.
        auto closeGroup = [&] {
            if (!first)
                hand.caption(QStringLiteral("Total do Grupo %1   %2   Baixados: %3").arg(describe(key)).arg(groupCount).arg(groupOff));
            groupCount = groupOff = 0;
        };
        while (st.fetch()) {
            const QVariant rowKey = st.value(cKey);
            // A new unit closes the open group and starts a new page (except for the first unit).
            // It then prints the unit caption and the first group's caption, even when the group
            // key is unchanged from the previous unit.
            if (first || st.asInt64(cUnidade) != unit) {
                closeGroup();
                if (!first)
                    hand.breakPage();
                unit = st.asInt64(cUnidade);
                hand.caption(QStringLiteral("Unidade:  ") + units.value(unit));
                hand.caption((mode == Mode::Supplier ? QStringLiteral("Fornecedor:  ") : QStringLiteral("Grupo:  ")) + rowKey.toString() +
                             QStringLiteral(" - ") + describe(rowKey));
            } else if (rowKey != key) {
                // Same unit, different group or supplier: print the previous group's total, then
                // the new caption.
                closeGroup();
                hand.caption((mode == Mode::Supplier ? QStringLiteral("Fornecedor:  ") : QStringLiteral("Grupo:  ")) + rowKey.toString() +
                             QStringLiteral(" - ") + describe(rowKey));
            }
            first = false;
            // Set after any closeGroup call, so closeGroup always sees the previous row's key.
            key = rowKey;
            // The description joins name, model and brand with ", ". Null parts stay as empty
            // pieces between the commas.
            hand.row({QString::number(st.asInt64(cProduto)),
                      QStringList{trimmed(st, cNome), trimmed(st, cModelo), trimmed(st, cMarca)}.join(QStringLiteral(", ")), trimmed(st, cPlaca),
                      trimmed(st, cContabil), shortDate(st, cCompra), shortDate(st, cBaixa)});
            ++groupCount;
            ++count;
            // A non-null BAIXA counts the asset as written off, in both the group total and the
            // grand total.
            if (!st.isNull(cBaixa)) {
                ++groupOff;
                ++off;
            }
        }
        // The last group is closed after the loop. With no rows, first is still true, so only the
        // grand total of zeros is printed.
        closeGroup();
        hand.caption(QStringLiteral("Total de Bens: %1   Baixados: %2").arg(count).arg(off), 22);
        hand.finish();
        pages = hand.pages();
    }
    // Taken from the last iteration, which is the only one given Iterations(1).
    state.counters["pages"] = pages;
    state.counters["warehouse_reads"] = reads;
}

// The first page in the preview: the listing laid out until page 1 is complete, then
// painted, the rest of the run cancelled as closing the preview does.
template <typename Listing>
void previewFirstPage(benchmark::State& state, Suite& s)
{
    // Each iteration builds a fresh listing, page store and paginator. Cached layout from an
    // earlier pass therefore never shortens a later one.
    for (auto _ : state) {
        Listing listing(*s.env);
        report::PageStore store;
        report::Paginator layout(listing, store);
        layout.start();
        // Layout advances in steps until the store holds a page or step reports nothing more to
        // do.
        while (store.pageCount() == 0 && layout.step(64)) {
        }
        const auto page = store.page(0);
        // The image is sized from the page itself, white-filled like paper, and painted. The
        // painter is ended before the layout is cancelled.
        QImage image(page->size.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        report::paintPage(p, *page);
        p.end();
        layout.cancel();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The statement "Listagem Bens" runs: the shared asset list's, as the main window left it.
QString assetListSql(Suite& s)
{
    // Reads the statement text from the shared Produtos dataset at call time, so the hand side
    // runs whatever text that dataset currently holds.
    return s.dados->Produtos().selectSql();
}

void BM_AssetListFirstPage(benchmark::State& state)
{
    previewFirstPage<reports::TListaBens>(state, suite(kAssets));
}

// Skips, rather than timing, when the statement's plan does not use the BENSATONIO table as
// planUses requires.
void BM_HandAssetListFirstPage(benchmark::State& state)
{
    Suite& s = suite(kAssets);
    {
        db::Statement probe(s.sgbd->transaction(data::Db::Bensat), assetListSql(s));
        if (!planUses(state, probe, QStringLiteral("BENSATONIO")))
            return;
    }
    for (auto _ : state) {
        HandPages hand(s, QStringLiteral("Listagem Bens"), false,
                       {{QStringLiteral("Codigo"), 0, 60},
                        {QStringLiteral("Descrição"), 64, 200},
                        {QStringLiteral("Modelo"), 268, 80},
                        {QStringLiteral("Marca"), 352, 80},
                        {QStringLiteral("Codigo Interno"), 436, 102, true}});
        db::Statement st(s.sgbd->transaction(data::Db::Bensat), assetListSql(s));
        st.open();
        const int cPlaca = st.columnIndex(QStringLiteral("PLACA")), cNome = st.columnIndex(QStringLiteral("NOME")),
                  cModelo = st.columnIndex(QStringLiteral("MODELO")), cMarca = st.columnIndex(QStringLiteral("MARCA")),
                  cProduto = st.columnIndex(QStringLiteral("PRODUTO"));
        // The loop ends at the end of the result or at the first row hand.row refuses. Fetching
        // stops there, so the rest of the result is never read.
        while (st.fetch() && hand.row({trimmed(st, cPlaca), trimmed(st, cNome), trimmed(st, cModelo), trimmed(st, cMarca),
                                       QString::number(st.asInt64(cProduto))})) {
        }
        // Closes the cursor before finishing the page, leaving the remaining rows unread.
        st.close();
        hand.finish();
        benchmark::DoNotOptimize(hand.image()->constBits());
    }
}

// Ordered by p.NOME, so reading only the first page depends on the name index checked below.
const QString kAlphabetical = QStringLiteral(
    "select setor.descricao desc_setor, p.GRUPO, grupop.DESCRICAO, p.NOME, p.MARCA, p.MODELO, p.SERIAL, p.PLACA2, p.PLACA, p.ESTADO, p.COMPRA, p.VALOR "
    "from bensatonio p\nleft join grupop on (p.GRUPO=grupop.GRUPO)\nleft join setor on (p.SETOR=setor.SETOR)\norder by p.NOME");

void BM_AlphabeticalFirstPage(benchmark::State& state)
{
    previewFirstPage<reports::TListaBensSecretariaEstadual>(state, suite(kAssets));
}

void BM_HandAlphabeticalFirstPage(benchmark::State& state)
{
    Suite& s = suite(kAssets);
    {
        db::Statement probe(s.sgbd->transaction(data::Db::Bensat), kAlphabetical);
        // Requires the plan to use the name index for the alias P. A plan that sorts would read
        // every row before the first page.
        if (!planUses(state, probe, QStringLiteral("P"), QStringLiteral("IX_BENSATONIO_NOME")))
            return;
    }
    for (auto _ : state) {
        HandPages hand(s, QStringLiteral("Listagem Bens Bensatoniais por Ordem Alfabetica"), true,
                       {{QStringLiteral("Grupo"), 0, 90},
                        {QStringLiteral("Descrição"), 94, 170},
                        {QStringLiteral("Setor"), 268, 90},
                        {QStringLiteral("Marca"), 362, 55},
                        {QStringLiteral("Modelo"), 421, 55},
                        {QStringLiteral("Série"), 480, 60},
                        {QStringLiteral("Bensat. Est"), 544, 48},
                        {QStringLiteral("Bensat."), 596, 40},
                        {QStringLiteral("Estado"), 640, 50},
                        {QStringLiteral("Aquisição"), 694, 46},
                        {QStringLiteral("Valor"), 740, 45, true}});
        // The company's state code is read once per iteration, trimmed and upper-cased, and passed
        // to the value computation for each row.
        const QString uf = s.dados->companyValue(QStringLiteral("UF")).trimmed().toUpper();
        db::Statement st(s.sgbd->transaction(data::Db::Bensat), kAlphabetical);
        st.open();
        // Cells do not follow select order. Group description (2), name (3) and sector (0) come
        // first. "Bensat. Est" shows PLACA (8) and "Bensat." shows PLACA2 (7). Value is
        // valorDeprec of VALOR, ESTADO and the state code, then formatted.
        while (st.fetch() &&
               hand.row({trimmed(st, 2), trimmed(st, 3), trimmed(st, 0), trimmed(st, 4), trimmed(st, 5), trimmed(st, 6), trimmed(st, 8),
                         trimmed(st, 7), trimmed(st, 9), shortDate(st, 10),
                         report::formatAmount(reports::TListaBensSecretariaEstadual::valorDeprec(st.asDouble(11), st.asString(9), uf))})) {
        }
        st.close();
        hand.finish();
        benchmark::DoNotOptimize(hand.image()->constBits());
    }
}

// Seconds each to PDF: one run a side is steady enough; interleaving spreads the noise.
BENCHMARK(BM_GroupListingToPdf)->DenseRange(0, 1)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly();
// DenseRange(0, 1) registers the names /0 (group) and /1 (supplier), which the comparisons below
// use.
BENCHMARK(BM_HandGroupListing)->DenseRange(0, 1)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly();
// Milliseconds each: warmed up alike (glyph caches, first-use costs), repeated for a steady median.
BENCHMARK(BM_AssetListFirstPage)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1)->Repetitions(5)->DisplayAggregatesOnly();
// Set up the same way as the listing's first-page run, so both warm up and repeat alike.
BENCHMARK(BM_HandAssetListFirstPage)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1)->Repetitions(5)->DisplayAggregatesOnly();
// The alphabetical listing in the preview, first page only.
BENCHMARK(BM_AlphabeticalFirstPage)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1)->Repetitions(5)->DisplayAggregatesOnly();
// Hand counterpart of the alphabetical first page, with the same warm-up and repetitions.
BENCHMARK(BM_HandAlphabeticalFirstPage)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1)->Repetitions(5)->DisplayAggregatesOnly();

// Each call pairs a listing benchmark with its hand loop by registered name, including the range
// suffix, together with a ratio argument.
const bool kRatios = compare("BM_GroupListingToPdf/0", "BM_HandGroupListing/0", 1.5) &&
                     compare("BM_GroupListingToPdf/1", "BM_HandGroupListing/1", 1.5) &&
                     compare("BM_AssetListFirstPage", "BM_HandAssetListFirstPage", 3) &&
                     compare("BM_AlphabeticalFirstPage", "BM_HandAlphabeticalFirstPage", 3);

} // namespace

#include "ReportBenchMain.h"
