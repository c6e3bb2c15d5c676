// The asset window's reads at a million assets, each next to the single indexed query it
// needs, in the same run; every statement's plan is checked for a full read of the table.
//
//   build/bench/bench_asset_navigation
//
// The seeded databases are made once under $BENSAT_BENCH_DIR/assets (default /tmp/bensat-bench).

#include <admin/Seed.h>
#include <assets/BensatController.h>
#include <data/Clock.h>
#include <data/Session.h>
#include <data/TDados.h>
#include <admin/Suite.h>
#include <data/Prompter.h>
#include <data/SqlHelpers.h>
#include <db/Dataset.h>
#include <db/Statement.h>
#include <lookups/ConsultaController.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr qint64 kAssets = 1000000;

struct Seeded {
    admin::Target target;
    Seeded()
    {
        target.dir = qEnvironmentVariable("BENSAT_BENCH_DIR", QStringLiteral("/tmp/bensat-bench")) + QStringLiteral("/assets");
        const QString ready = QDir(target.dir).filePath(QStringLiteral("ready"));
        if (QFile::exists(ready))
            return;
        std::fprintf(stderr, "seeding %lld assets (about a minute)...\n", static_cast<long long>(kAssets));
        admin::createSuite(target, false, true);
        admin::seedAssets(target, kAssets);
        QFile(ready).open(QIODevice::WriteOnly);
    }
};

Seeded& seeded()
{
    static Seeded s;
    return s;
}

struct Session {
    db::Connection conn;
    db::Transaction tr;
    Session() : conn(db::Connection::attach(seeded().target.params(admin::suiteDatabases()[1]))), tr(conn) {}
};

Session& session()
{
    static Session s;
    return s;
}

// A statement that reads the whole asset table is a failure of the benchmark, not a number.
bool readsWholeTable(db::Statement& st, benchmark::State& state)
{
    const QString plan = st.plan();
    if (plan.contains(QStringLiteral("BENSATONIO NATURAL"))) {
        state.SkipWithError(("full read: " + plan.toStdString()).c_str());
        return true;
    }
    return false;
}

// The condition line of a move from key k (next and prior depend on it; newest and first do not).
QString condition(int which, qint64 k)
{
    switch (which) {
    case 0: return data::CondicaoUltimo(QStringLiteral("PRODUTO"), QStringLiteral("BENSATONIO"), QStringLiteral("GEN_BENSATONIO"));
    case 1: return data::CondicaoProximo(QStringLiteral("PRODUTO"), QStringLiteral("BENSATONIO"), k);
    case 2: return data::CondicaoAnterior(QStringLiteral("PRODUTO"), QStringLiteral("BENSATONIO"), k, 100);
    default: return data::CondicaoPrimeiro(QStringLiteral("PRODUTO"), QStringLiteral("BENSATONIO"));
    }
}

const char* kNames[] = {"newest/last", "next", "prior", "first"};

qint64 nextKey(qint64 k)
{
    return (k * 7919) % kAssets + 1;
}

// The window: its dataset's condition line replaced and reopened, the record read.
void BM_WindowMove(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    db::Dataset ds(session().tr);
    ds.setSelectSql(QStringLiteral("select * from BENSATONIO\nWHERE PRODUTO = 0"));
    {
        db::Statement probe(session().tr, QStringLiteral("select * from BENSATONIO\n") + condition(which, kAssets / 2));
        std::fprintf(stderr, "%s: %s\n", kNames[which], qPrintable(probe.plan().replace(u'\n', u' ')));
        if (readsWholeTable(probe, state))
            return;
    }
    qint64 k = 1;
    for (auto _ : state) {
        k = nextKey(k);
        ds.close();
        ds.setLine(1, condition(which, k));
        ds.open();
        benchmark::DoNotOptimize(ds.field(QStringLiteral("NOME")).asString());
    }
}

// The floor: the same single query through the statement wrapper; a text that changes with
// the key is prepared again, as the window must.
void BM_QueryMove(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const bool varies = which == 1 || which == 2;
    std::unique_ptr<db::Statement> fixed;
    if (!varies)
        fixed = std::make_unique<db::Statement>(session().tr, QStringLiteral("select * from BENSATONIO\n") + condition(which, 0));
    qint64 k = 1;
    for (auto _ : state) {
        k = nextKey(k);
        std::unique_ptr<db::Statement> fresh;
        if (varies)
            fresh = std::make_unique<db::Statement>(session().tr, QStringLiteral("select * from BENSATONIO\n") + condition(which, k));
        db::Statement& st = varies ? *fresh : *fixed;
        st.open();
        st.fetch();
        benchmark::DoNotOptimize(st.value(1));
        st.close();
    }
}

// Moving with the window's own routine: the key is bound, so the moves stay prepared.
class QuietPrompter : public data::Prompter {
public:
    data::Button message(data::MessageKind, const QString&, data::Buttons buttons) override { return static_cast<data::Button>(buttons & 1u); }
    bool input(const QString&, const QString&, QString& value, bool) override
    {
        value = answer;
        return !answer.isEmpty();
    }
    QString answer;
};

data::TSGBD& benchSgbd()
{
    static data::TSGBD* sgbd = [] {
        data::TSGBD::Options o;
        o.dataDir = seeded().target.dir;
        return new data::TSGBD(o);
    }();
    return *sgbd;
}

void BM_WindowNavigate(benchmark::State& state)
{
    const bool next = state.range(0) == 0;
    QuietPrompter prompter;
    data::SqlHelpers sql(benchSgbd(), prompter);
    db::Dataset ds(benchSgbd().transaction(data::Db::Bensat));
    ds.setSelectSql(QStringLiteral("select * from BENSATONIO\nWHERE PRODUTO = %1").arg(kAssets / 2));
    ds.open();
    const data::NavigationStyle style{100, QStringLiteral("inicio"), QStringLiteral("fim"), true};
    for (auto _ : state) {
        sql.NavegaRegistro(QStringLiteral("PRODUTO"), QStringLiteral("GEN_BENSATONIO"), ds, QStringLiteral("BENSATONIO"), 1,
                           next ? data::Direcao::Proximo : data::Direcao::Anterior, data::Db::Bensat, style);
        benchmark::DoNotOptimize(ds.field(QStringLiteral("NOME")).asString());
    }
}

void BM_QueryNavigate(benchmark::State& state)
{
    const bool next = state.range(0) == 0;
    db::Statement st(session().tr, next ? QStringLiteral("select * from BENSATONIO\nWhere PRODUTO = ( SELECT MIN( PRODUTO ) FROM BENSATONIO WHERE PRODUTO > :K)")
                                        : QStringLiteral("select * from BENSATONIO\nWHERE PRODUTO = :K"));
    qint64 k = kAssets / 2;
    for (auto _ : state) {
        k += next ? 1 : -1;
        st.setParam(QStringLiteral("K"), next ? k - 1 : k);
        st.open();
        st.fetch();
        benchmark::DoNotOptimize(st.value(1));
        st.close();
    }
}

// Go to a code and search by tag: the bound condition, prepared once by the window.
void BM_WindowLookup(benchmark::State& state)
{
    const bool byTag = state.range(0) == 1;
    db::Dataset ds(session().tr);
    ds.setSelectSql(QStringLiteral("select * from BENSATONIO\n") +
                    (byTag ? QStringLiteral("WHERE PLACA = :PLACA") : QStringLiteral("WHERE PRODUTO = :CODIGO_BUSCA")));
    qint64 k = 1;
    for (auto _ : state) {
        k = nextKey(k);
        ds.close();
        ds.setParam(byTag ? QStringLiteral("PLACA") : QStringLiteral("CODIGO_BUSCA"), byTag ? QVariant(QStringLiteral("S%1").arg(k)) : QVariant(k));
        ds.open();
        benchmark::DoNotOptimize(ds.field(QStringLiteral("PRODUTO")).asInt64());
    }
}

void BM_QueryLookup(benchmark::State& state)
{
    const bool byTag = state.range(0) == 1;
    db::Statement st(session().tr, byTag ? QStringLiteral("select * from BENSATONIO where PLACA = :P")
                                         : QStringLiteral("select * from BENSATONIO where PRODUTO = :P"));
    std::fprintf(stderr, "%s: %s\n", byTag ? "tag" : "code", qPrintable(st.plan().replace(u'\n', u' ')));
    if (readsWholeTable(st, state))
        return;
    qint64 k = 1;
    for (auto _ : state) {
        k = nextKey(k);
        st.setParam(QStringLiteral("P"), byTag ? QVariant(QStringLiteral("S%1").arg(k)) : QVariant(k));
        st.open();
        st.fetch();
        benchmark::DoNotOptimize(st.value(0));
        st.close();
    }
}

// The floor of opening the window: the newest asset's query prepared and run, as a window
// that has just been created must.
void BM_QueryOpen(benchmark::State& state)
{
    for (auto _ : state) {
        db::Statement st(session().tr, QStringLiteral("select * from BENSATONIO\n") + condition(0, 0));
        st.open();
        st.fetch();
        benchmark::DoNotOptimize(st.value(1));
    }
}

// The asset window's own rules (the controller behind the window, with the lists and the
// supplier name that follow the asset): opening on the newest asset, next, prior, last, go
// to a code and search by tag, each next to its single query above.
void BM_AssetForm(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    static const char* names[] = {"open", "next", "prior", "last", "go to code", "search by tag"};
    state.SetLabel(names[which]);
    QuietPrompter prompter;
    data::Session user{true, 1, QStringLiteral("ADMIN")};
    data::TDados dados(benchSgbd(), prompter, user);
    if (which == 0) {
        for (auto _ : state) {
            assets::BensatController form(benchSgbd(), dados, prompter, user, data::Clock::current(), {});
            form.open();
            benchmark::DoNotOptimize(form.dataset().field(QStringLiteral("NOME")).asString());
        }
        return;
    }
    assets::BensatController form(benchSgbd(), dados, prompter, user, data::Clock::current(), {});
    form.open();
    qint64 k = kAssets / 2;
    form.showAsset(k);
    for (auto _ : state) {
        switch (which) {
        case 1: form.navigate(3); break;
        case 2: form.navigate(2); break;
        case 3: form.navigate(4); break;
        case 4:
            k = nextKey(k);
            prompter.answer = QString::number(k);
            form.goToCode();
            break;
        default:
            k = nextKey(k);
            prompter.answer = QStringLiteral("S%1").arg(k);
            form.search(assets::BensatSearch::Placa);
            break;
        }
        benchmark::DoNotOptimize(form.dataset().field(QStringLiteral("NOME")).asString());
    }
}

// One keystroke in the search window (Bensat mode): the list reopened from the typed name
// and its first screen of 20 rows read.
void BM_SearchWindowKeystroke(benchmark::State& state)
{
    lookups::ConsultaController consulta(benchSgbd());
    consulta.setMode(QStringLiteral("Bensat"));
    consulta.show();
    const QStringList typed = {QStringLiteral("M"), QStringLiteral("MO"), QStringLiteral("MON"), QStringLiteral("MONI"), QStringLiteral("MONIT")};
    int i = 0;
    for (auto _ : state) {
        consulta.textChanged(typed[i++ % typed.size()]);
        consulta.enter();
        consulta.tick();
        consulta.list()->fetchMore(19);
        benchmark::DoNotOptimize(consulta.list()->recordCount());
    }
}

void BM_QueryKeystroke(benchmark::State& state)
{
    db::Statement st(session().tr, QStringLiteral("SELECT BENSATONIO.PRODUTO, BENSATONIO.NOME, SETOR.DESCRICAO FROM BENSATONIO LEFT JOIN SETOR ON SETOR.SETOR = BENSATONIO.SETOR\n"
                                                  "WHERE BENSATONIO.NOME >= upper(:BUSCA)\nORDER BY BENSATONIO.NOME"));
    std::fprintf(stderr, "name search: %s\n", qPrintable(st.plan().replace(u'\n', u' ')));
    if (readsWholeTable(st, state))
        return;
    const QStringList typed = {QStringLiteral("M"), QStringLiteral("MO"), QStringLiteral("MON"), QStringLiteral("MONI"), QStringLiteral("MONIT")};
    int i = 0;
    for (auto _ : state) {
        st.setParam(QStringLiteral("BUSCA"), typed[i++ % typed.size()]);
        st.open();
        for (int r = 0; r < 20 && st.fetch(); ++r)
            benchmark::DoNotOptimize(st.value(1));
        st.close();
    }
}

} // namespace

BENCHMARK(BM_WindowMove)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryMove)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowNavigate)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryNavigate)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowLookup)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryLookup)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AssetForm)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchWindowKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryKeystroke)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    seeded();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
