// The maintenance occurrences at a million assets (a quarter of a million occurrences)
// against the raw statements doing the same reads and writes, in the same run:
//   - next and prior in the asset window's rules with the "Ocorrência" list following the
//     asset shown vs the raw read of the next (or prior) asset plus the raw read of its
//     occurrences;
//   - posting an occurrence (insert, commit retaining, the list read again) vs a raw insert,
//     commit retaining and read of that asset's occurrences;
//   - the maintenance listing of one year (about 130,000 occurrences) to PDF vs the raw
//     fetch and the same lines painted by hand.
// Every occurrence statement must read through its index, never the whole table. What the
// posting runs write is deleted after each run.
//
//   build/bench/bench_maintenance --benchmark_enable_random_interleaving=true

#include "BenchRatios.h"
#include "BenchSuite.h"
#include "HandPages.h"

#include <assets/BensatController.h>
#include <data/Clock.h>
#include <db/Dataset.h>
#include <db/Format.h>
#include <db/Statement.h>
#include <report/Export.h>
#include <reports/DateRangeFilter.h>
#include <reports/TListaManutencao.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

constexpr qint64 kAssets = 1000000;
const QDate kFrom(2024, 1, 1), kTo(2024, 12, 31);

// The statements the asset window's moves and occurrence list come down to, bound.
const QString kNextAsset = QStringLiteral("select * from BENSATONIO\nWhere PRODUTO = ( SELECT MIN( PRODUTO ) FROM BENSATONIO WHERE PRODUTO > :K)");
const QString kPriorAsset = QStringLiteral("select * from BENSATONIO\nWhere PRODUTO = ( SELECT MAX( PRODUTO ) FROM BENSATONIO WHERE PRODUTO < :K)");
const QString kOccurrences = QStringLiteral("SELECT NUMERO, BENSATONIO, DATA, HORA, DESCRICAO, VALOR, SAIDA, RETORNO, DATAFIM, HORAFIM\n"
                                            "FROM MANUTENCAO\nWHERE BENSATONIO = :PRODUTO\nORDER BY DATA, NUMERO\nASC");
const QString kListing = QStringLiteral("SELECT MANUTENCAO.VALOR, MANUTENCAO.BENSATONIO, MANUTENCAO.DESCRICAO, MANUTENCAO.DATA FROM MANUTENCAO\n"
                                        "WHERE DATA BETWEEN :DATA1 AND :DATA2\nORDER BY DATA ASC");
// What the posting runs write, to find it again and delete it.
const QString kPosted = QStringLiteral("Ocorrência de medição");

// The asset window's rules on asset `code`, "Dados Gerais" with its occurrence list shown.
struct Window {
    StderrPrompter prompter;
    assets::BensatController form;
    Window(Suite& s, qint64 code)
        : form(*s.sgbd, *s.dados, prompter, s.session, data::Clock::current(), [] { return records::Rights{true, true, true}; })
    {
        form.open();
        form.showAsset(code);
        QCoreApplication::processEvents();
    }
};

// The plan of an occurrence statement: through `index`, MANUTENCAO never read whole.
bool occurrencesIndexed(benchmark::State& state, Suite& s, const QString& sql, const QString& index)
{
    db::Statement probe(s.sgbd->transaction(data::Db::Bensat), sql);
    return planUses(state, probe, QStringLiteral("MANUTENCAO"), index);
}

void BM_WindowMove(benchmark::State& state)
{
    const bool next = state.range(0) == 0;
    Suite& s = suite(kAssets);
    Window w(s, next ? kAssets / 2 : kAssets / 2 + 100000);
    qint64 occurrences = 0;
    for (auto _ : state) {
        w.form.navigate(next ? 3 : 2);
        QCoreApplication::processEvents();
        occurrences += w.form.manutencao().recordCount();
        benchmark::DoNotOptimize(w.form.dataset().field(QStringLiteral("NOME")).asString());
    }
    state.counters["occurrences_per_move"] = static_cast<double>(occurrences) / static_cast<double>(state.iterations());
}

void BM_RawMove(benchmark::State& state)
{
    const bool next = state.range(0) == 0;
    Suite& s = suite(kAssets);
    if (!occurrencesIndexed(state, s, kOccurrences, QStringLiteral("IX_MANUTENCAO_BENSATONIO")))
        return;
    db::Transaction& tr = s.sgbd->transaction(data::Db::Bensat);
    db::Statement asset(tr, next ? kNextAsset : kPriorAsset);
    if (!planUses(state, asset, QStringLiteral("BENSATONIO")))
        return;
    db::Statement occurrences(tr, kOccurrences);
    qint64 k = next ? kAssets / 2 : kAssets / 2 + 100000, read = 0;
    for (auto _ : state) {
        asset.setParam(QStringLiteral("K"), k);
        asset.open();
        asset.fetch();
        k = asset.asInt64(0);
        benchmark::DoNotOptimize(asset.value(1));
        asset.close();
        occurrences.setParam(QStringLiteral("PRODUTO"), k);
        occurrences.open();
        while (occurrences.fetch()) {
            benchmark::DoNotOptimize(occurrences.value(4));
            ++read;
        }
        occurrences.close();
    }
    state.counters["occurrences_per_move"] = static_cast<double>(read) / static_cast<double>(state.iterations());
}

// Deletes what a posting run wrote, untimed.
void deletePosted(Suite& s)
{
    db::Transaction& tr = s.sgbd->transaction(data::Db::Bensat);
    db::Statement::exec(tr, QStringLiteral("DELETE FROM MANUTENCAO WHERE DESCRICAO = :D"), {{QStringLiteral("D"), kPosted}});
    tr.commitRetaining();
}

// Both sides post as many occurrences on an asset that had one, so their lists grow alike.
constexpr qint64 kPostedAsset = 400000;
constexpr int kPosts = 100;

void BM_WindowPost(benchmark::State& state)
{
    Suite& s = suite(kAssets);
    Window w(s, kPostedAsset);
    db::Dataset& occurrences = w.form.manutencao();
    int n = 0;
    for (auto _ : state) {
        occurrences.append();
        occurrences.field(QStringLiteral("DATA")).setValue(QDateTime(kFrom.addDays(n % 366), QTime(0, 0)));
        occurrences.field(QStringLiteral("DESCRICAO")).setValue(kPosted);
        occurrences.field(QStringLiteral("VALOR")).setValue(100.0 + n++);
        occurrences.post();
        QCoreApplication::processEvents(); // the list read again
        benchmark::DoNotOptimize(occurrences.recordCount());
    }
    state.counters["listed"] = occurrences.recordCount();
    deletePosted(s);
}

void BM_RawPost(benchmark::State& state)
{
    Suite& s = suite(kAssets);
    db::Transaction& tr = s.sgbd->transaction(data::Db::Bensat);
    db::Statement insert(tr, QStringLiteral("INSERT INTO MANUTENCAO (BENSATONIO, DATA, DESCRICAO, VALOR) VALUES (:B, :DATA, :D, :V)"));
    db::Statement occurrences(tr, kOccurrences);
    int n = 0, listed = 0;
    for (auto _ : state) {
        insert.setParam(QStringLiteral("B"), kPostedAsset);
        insert.setParam(QStringLiteral("DATA"), QDateTime(kFrom.addDays(n % 366), QTime(0, 0)));
        insert.setParam(QStringLiteral("D"), kPosted);
        insert.setParam(QStringLiteral("V"), 100.0 + n++);
        insert.execute();
        tr.commitRetaining();
        occurrences.setParam(QStringLiteral("PRODUTO"), kPostedAsset);
        occurrences.open();
        listed = 0;
        while (occurrences.fetch()) {
            benchmark::DoNotOptimize(occurrences.value(4));
            ++listed;
        }
        occurrences.close();
    }
    state.counters["listed"] = listed;
    deletePosted(s);
}

void BM_ListingToPdf(benchmark::State& state)
{
    Suite& s = suite(kAssets);
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        reports::TListaManutencao listing(*s.env);
        reports::DateRangeFilter::apply(listing, kFrom, kTo, reports::DateRangeFilter::Tipo::Todos);
        pages = report::writePdf(listing, dir.filePath(QStringLiteral("listing.pdf")));
    }
    state.counters["pages"] = pages;
}

void BM_HandListing(benchmark::State& state)
{
    Suite& s = suite(kAssets);
    if (!occurrencesIndexed(state, s, kListing, QStringLiteral("IX_MANUTENCAO_DATA")))
        return;
    QTemporaryDir dir;
    // The listing places its columns on the page as it is; the hand pages stretch 538 to it.
    const double toDrawn = 538 / (report::mmToUnits(210) - 2 * report::mmToUnits(10));
    const double valueX = (report::mmToUnits(190) - 100) * toDrawn;
    int pages = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        HandPages hand(s, QStringLiteral("Listagem de Manutenções"), false,
                       {{QStringLiteral("Bensatônio"), 0, 70 * toDrawn},
                        {QStringLiteral("Descrição"), 80 * toDrawn, 330 * toDrawn},
                        {QStringLiteral("Valor"), valueX, 100 * toDrawn, true}},
                       dir.filePath(QStringLiteral("hand.pdf")));
        db::Statement st(s.sgbd->transaction(data::Db::Bensat), kListing);
        st.setParam(QStringLiteral("DATA1"), QDateTime(kFrom, QTime(0, 0)));
        st.setParam(QStringLiteral("DATA2"), QDateTime(kTo, QTime(23, 59, 59, 999)));
        st.open();
        QDate day;
        double total = 0;
        rows = 0;
        while (st.fetch()) {
            const QDate d = st.value(3).toDateTime().date();
            if (d != day) {
                day = d;
                hand.caption(d.toString(QStringLiteral("dd/MM/yyyy")), 16);
            }
            hand.row({st.isNull(1) ? QString() : QString::number(st.asInt64(1)), st.asString(2).trimmed(),
                      st.isNull(0) ? QString() : db::formatCurrency(st.asDouble(0))},
                     15);
            total += st.asDouble(0);
            ++rows;
        }
        hand.caption(QStringLiteral("Total: ") + report::formatTotal(total), 20);
        hand.finish();
        pages = hand.pages();
    }
    state.counters["pages"] = pages;
    state.counters["rows"] = static_cast<double>(rows);
}

// Microseconds a move or a post: many of them, repeated for a steady median.
BENCHMARK(BM_WindowMove)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->MinTime(1)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawMove)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->MinTime(1)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_WindowPost)->Unit(benchmark::kMicrosecond)->Iterations(kPosts)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_RawPost)->Unit(benchmark::kMicrosecond)->Iterations(kPosts)->Repetitions(3)->DisplayAggregatesOnly();
// Seconds each: one run a side is steady enough.
BENCHMARK(BM_ListingToPdf)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_HandListing)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly();

const bool kRatios = compare("BM_WindowMove/0", "BM_RawMove/0", 1.5) && compare("BM_WindowMove/1", "BM_RawMove/1", 1.5) &&
                     compare("BM_WindowPost", "BM_RawPost", 2) && compare("BM_ListingToPdf", "BM_HandListing", 2);

} // namespace

#include "ReportBenchMain.h"
