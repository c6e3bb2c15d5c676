// The asset import against its floors, in the same run:
//  - 100,000 CSV rows into a database already holding 1,000,000 assets, next to a raw loop
//    that splits the same lines and inserts them through one prepared insert in one
//    transaction (no checks); the tag checks' plans must use the tag indexes;
//  - reading 100,000 XLSX rows next to reading the same rows as CSV, with the peak memory
//    (no database: `--benchmark_filter=Read` runs these alone).
//
//   build/bench/bench_import
//
// The seeded databases are made once under $BENSAT_BENCH_DIR/import (default /tmp/bensat-bench);
// every run adds its rows (with tags of its own) to them.

#include <admin/Seed.h>
#include <admin/Suite.h>
#include <assets/AssetImport.h>
#include <assets/AssetRules.h>
#include <assets/SheetReader.h>
#include <data/Clock.h>
#include <db/Connection.h>
#include <db/Statement.h>
#include <db/Transaction.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <cstdio>

namespace {

// Measures the asset import against a hand-written floor and compares SheetReader on XLSX and CSV
// copies of the same rows, all as Google Benchmark cases. The two database cases call seeded(),
// which builds the suite once and seeds 1,000,000 assets. It then looks up a real unit, group and
// sector description that every generated CSV row names. writeCsv makes a fresh file for each
// timed iteration, tagged through runPrefix, so the rows it inserts persist across runs. The
// reading cases use only readingFile's cached files and never touch seeded().
constexpr qint64 kAssets = 1000000;
constexpr int kRows = 100000;

QString benchDir()
{
    // With the variable unset this gives /tmp/bensat-bench/import; a set value gets /import
    // appended the same way.
    return qEnvironmentVariable("BENSAT_BENCH_DIR", QStringLiteral("/tmp/bensat-bench")) + QStringLiteral("/import");
}

const admin::DatabaseInfo& db(const char* key)
{
    // A linear search by key; an unknown key aborts the process instead of returning a reference
    // to nothing.
    for (const auto& d : admin::suiteDatabases())
        if (d.key == QLatin1String(key))
            return d;
    std::abort();
}

struct Seeded {
    admin::Target target;
    QString unit, group, sector;
    Seeded()
    {
        target.dir = benchDir();
        // The marker is written only after both seeding calls return, so a run killed mid-seed
        // leaves no marker and the next run seeds again.
        const QString ready = QDir(target.dir).filePath(QStringLiteral("ready"));
        if (!QFile::exists(ready)) {
            std::fprintf(stderr, "seeding %lld assets (about a minute)...\n", static_cast<long long>(kAssets));
            admin::createSuite(target, false, true);
            admin::seedAssets(target, kAssets);
            // Opening for writing creates the empty marker file; only its existence is ever
            // checked.
            QFile(ready).open(QIODevice::WriteOnly);
        }
        db::Connection c = db::Connection::attach(target.params(db("bensat")));
        db::Transaction tr(c);
        // Yields the first column of the first row, trimmed, or an empty string when the query
        // returns no row.
        auto first = [&tr](const QString& sql) {
            db::Statement st(tr, sql);
            st.open();
            return st.fetch() ? st.asString(0).trimmed() : QString();
        };
        unit = first(QStringLiteral("select first 1 DESCRICAO from FILIAL order by FILIAL"));
        group = first(QStringLiteral("select first 1 DESCRICAO from GRUPOP order by GRUPO"));
        // Restricting the sector to unit 1 or to no unit keeps it consistent with the unit 1 that
        // the raw insert writes.
        sector = first(QStringLiteral("select first 1 DESCRICAO from SETOR where UNIDADE is null or UNIDADE = 1 order by SETOR"));
    }
};

Seeded& seeded()
{
    // As a function-local static, the seeding and lookups run once per process, on the first
    // database benchmark.
    static Seeded s;
    return s;
}

// The names a row's unit, sector and group cells hold.
struct Names {
    QString unit, group, sector;
};

// Reading alone needs no database: any names do.
const Names kReadingNames{QStringLiteral("Sede"), QStringLiteral("Móveis e utensílios"), QStringLiteral("Almoxarifado")};

// The rows of one run, with tags no other run has.
QString writeCsv(const QString& prefix, const Names& s)
{
    // Text accumulates in one buffer that is flushed past 1 MiB, so 100,000 rows never sit in
    // memory at once.
    QDir().mkpath(benchDir());
    const QString path = QDir(benchDir()).filePath(prefix + QStringLiteral(".csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray text = "Tombo;Descrição;Unidade;Setor;Grupo;Valor;Compra;Marca\n";
    for (int i = 0; i < kRows; ++i) {
        // For i = 3 with prefix "I42-" this writes "I42-3;Cadeira importada
        // 3;<unit>;<sector>;<group>;103,50;04/01/2020;Marca 3". Values cycle every 900 rows, dates
        // every 1500 days and brands every 7 rows.
        text += (prefix + QString::number(i)).toUtf8() + ";Cadeira importada " + QByteArray::number(i) + ';' + s.unit.toUtf8() + ';' +
                s.sector.toUtf8() + ';' + s.group.toUtf8() + ';' + QByteArray::number(100 + i % 900) + ",50;" +
                QDate(2020, 1, 1).addDays(i % 1500).toString(QStringLiteral("dd/MM/yyyy")).toUtf8() + ";Marca " + QByteArray::number(i % 7) + '\n';
        if (text.size() > (1 << 20)) {
            f.write(text);
            text.clear();
        }
    }
    f.write(text);
    return path;
}

QString runPrefix(const char* kind)
{
    // The millisecond clock is taken modulo 100,000,000, so prefixes such as "R12345678-" repeat
    // about every 27.8 hours.
    return QStringLiteral("%1%2-").arg(QLatin1String(kind)).arg(QDateTime::currentMSecsSinceEpoch() % 100000000);
}

// The floor: the same lines split and inserted through one prepared insert, no checks.
void BM_RawInsertLoop(benchmark::State& state)
{
    const Seeded& s = seeded();
    db::Connection c = db::Connection::attach(s.target.params(db("bensat")));
    for (auto _ : state) {
        // Generating the CSV is excluded from the timed part of each iteration.
        state.PauseTiming();
        const QString path = writeCsv(runPrefix("R"), {s.unit, s.group, s.sector});
        state.ResumeTiming();
        db::Transaction tr(c);
        // The unit, sector and group cells are never read; their ids and USER1 are the constant 1.
        db::Statement ins(tr, QStringLiteral("insert into BENSATONIO (PLACA, NOME, UNIDADE, SETOR, GRUPO, VALOR, COMPRA, MARCA, USER1, DATA1)\n"
                                             "values (:PLACA, :NOME, 1, 1, 1, :VALOR, :COMPRA, :MARCA, 1, :DATA1) returning PRODUTO"));
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        // Skips the header line.
        f.readLine();
        const QDateTime now = QDateTime::currentDateTime();
        while (!f.atEnd()) {
            // trimmed drops the line break before splitting; indices follow the header's column
            // order.
            const QList<QByteArray> cells = f.readLine().trimmed().split(';');
            ins.setParam(QStringLiteral("PLACA"), QString::fromUtf8(cells[0]));
            ins.setParam(QStringLiteral("NOME"), QString::fromUtf8(cells[1]));
            // The decimal comma is swapped for a point, so "103,50" becomes 103.5.
            ins.setParam(QStringLiteral("VALOR"), QString::fromUtf8(cells[5]).replace(u',', u'.').toDouble());
            ins.setParam(QStringLiteral("COMPRA"), QDateTime(QDate::fromString(QString::fromUtf8(cells[6]), QStringLiteral("dd/MM/yyyy")), QTime(0, 0)));
            ins.setParam(QStringLiteral("MARCA"), QString::fromUtf8(cells[7]));
            // Every row of one iteration shares this single timestamp.
            ins.setParam(QStringLiteral("DATA1"), now);
            ins.execute();
        }
        // All 100,000 inserts commit together, once per iteration.
        tr.commit();
    }
    // A rate counter divides rows times iterations by the elapsed time.
    state.counters["rows_per_s"] = benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ImportCsv(benchmark::State& state)
{
    const Seeded& s = seeded();
    db::Connection c = db::Connection::attach(s.target.params(db("bensat")));
    db::Connection almoxa = db::Connection::attach(s.target.params(db("almoxa")));
    // The second database's transaction stays open across every iteration and is handed to each
    // importer.
    db::Transaction almoxaTr(almoxa);
    {
        // This runs before timing in its own scope, so its transaction ends before the loop. Any
        // tag column whose plan mentions NATURAL fails the case instead of being timed.
        db::Transaction tr(c);
        assets::TagCheck tags(tr);
        for (const char* column : {"PLACA", "PLACA2", "PLACA3"}) {
            const QString plan = tags.plan(QString::fromLatin1(column));
            if (plan.contains(QStringLiteral("NATURAL"))) {
                state.SkipWithError(("tag check reads the whole table: " + plan.toStdString()).c_str());
                return;
            }
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = writeCsv(runPrefix("I"), {s.unit, s.group, s.sector});
        state.ResumeTiming();
        auto reader = assets::SheetReader::open(path);
        assets::ImportOptions o;
        // The mapping lists the fields in the CSV's column order.
        o.mapping = {assets::ImportField::Tombo, assets::ImportField::Descricao, assets::ImportField::Unidade, assets::ImportField::Setor,
                     assets::ImportField::Grupo, assets::ImportField::Valor,     assets::ImportField::Compra,  assets::ImportField::Marca};
        assets::AssetImporter importer(c, almoxaTr, 1, data::Clock::current());
        const assets::ImportResult r = importer.run(*reader, o);
        // Any refused row stops the case, showing the first report line, or an empty one if the
        // report has none.
        if (r.inserted != kRows) {
            state.SkipWithError(("rows refused: " + r.report.value(0).toStdString()).c_str());
            return;
        }
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // ru_maxrss is a high-water mark that never falls. A reading case that stays under an earlier
    // peak therefore reports zero growth.
    return u.ru_maxrss;
}

QString readingFile(bool xlsx)
{
    const QString path = QDir(benchDir()).filePath(xlsx ? QStringLiteral("read.xlsx") : QStringLiteral("read.csv"));
    // Both reading files are built once and reused by every later run.
    if (QFile::exists(path))
        return path;
    QDir().mkpath(benchDir());
    if (!xlsx) {
        // The CSV is writeCsv's output under prefix "L-", copied to read.csv.
        QFile::copy(writeCsv(QStringLiteral("L-"), kReadingNames), path);
        return path;
    }
    // In constant-memory mode the library needs rows written in ascending order, as the loop below
    // does.
    lxw_workbook_options options = {LXW_TRUE, nullptr, LXW_FALSE}; // constant memory
    lxw_workbook* wb = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    const char* headers[] = {"Tombo", "Descrição", "Unidade", "Setor", "Grupo", "Valor", "Compra", "Marca"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(ws, 0, c, headers[c], nullptr);
    const Names& s = kReadingNames;
    for (int i = 0; i < kRows; ++i) {
        // Row 0 holds the headers, so data row i lands on sheet row i + 1.
        const lxw_row_t r = i + 1;
        // Tags, values, dates and brands mirror the CSV's, so both files carry the same content.
        worksheet_write_string(ws, r, 0, ("L-" + std::to_string(i)).c_str(), nullptr);
        worksheet_write_string(ws, r, 1, ("Cadeira importada " + std::to_string(i)).c_str(), nullptr);
        worksheet_write_string(ws, r, 2, s.unit.toStdString().c_str(), nullptr);
        worksheet_write_string(ws, r, 3, s.sector.toStdString().c_str(), nullptr);
        worksheet_write_string(ws, r, 4, s.group.toStdString().c_str(), nullptr);
        worksheet_write_number(ws, r, 5, 100.5 + i % 900, nullptr);
        const QDate d = QDate(2020, 1, 1).addDays(i % 1500);
        lxw_datetime when = {d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(ws, r, 6, &when, date);
        worksheet_write_string(ws, r, 7, ("Marca " + std::to_string(i % 7)).c_str(), nullptr);
    }
    // Closing writes the file to disk and frees the workbook.
    workbook_close(wb);
    return path;
}

void readAll(benchmark::State& state, bool xlsx)
{
    const QString path = readingFile(xlsx);
    // Taken after the file is built, so building the XLSX does not count as reading growth.
    const long before = peakRssKb();
    for (auto _ : state) {
        auto reader = assets::SheetReader::open(path);
        QVariantList cells;
        qint64 rows = 0;
        while (reader->next(cells))
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    // The header row is also returned by next, hence kRows + 1 rows per pass.
    state.counters["rows_per_s"] = benchmark::Counter(double(kRows + 1) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peak_rss_growth_kb"] = double(peakRssKb() - before);
}

void BM_ReadCsv(benchmark::State& state) { readAll(state, false); }
void BM_ReadXlsx(benchmark::State& state) { readAll(state, true); }

} // namespace

BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);
// Each repetition of the database cases writes a new CSV and permanently adds 100,000 assets.
BENCHMARK(BM_RawInsertLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

int main(int argc, char** argv)
{
    // The Qt application object must exist before any benchmark uses Qt.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
