// How fast the data-access layer reads rows, next to the floor (a plain loop over the
// client API) and to what a Qt developer would otherwise use (the QIBASE driver).
//
//   build/bench/bench_db_fetch [--benchmark_filter=...]
//
// The databases are made once under $BENSAT_BENCH_DIR (default /tmp/bensat-bench) and reused.

#include <db/Connection.h>
#include <db/Dataset.h>
#include <db/DatasetModel.h>
#include <db/SqlScript.h>
#include <db/Statement.h>
#include <db/Transaction.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <malloc.h>

namespace {

// Row count of BENS; the full-table benchmarks report items as iterations times this, so it must
// match what fill() inserts there.
constexpr int kRows = 100000;
constexpr int kBigRows = 1000000;

// Definition of BENS; BenchDb also runs a copy with "TABLE BENS" replaced by "TABLE MILHAO", so
// both tables share these columns and the replace depends on that exact text.
const char* kTable = R"(
CREATE TABLE BENS (
  ID INTEGER NOT NULL PRIMARY KEY, GRUPO SMALLINT, SETOR INTEGER, SERIE BIGINT, QTD INTEGER,
  VALOR NUMERIC(15,2), RESIDUAL NUMERIC(15,2), TAXA NUMERIC(9,4), PESO DOUBLE PRECISION,
  DESCRICAO VARCHAR(60), MARCA VARCHAR(30), MODELO VARCHAR(30), PLACA VARCHAR(15), ESTADO CHAR(1),
  COMPRA DATE, BAIXA DATE, ALTERADO TIMESTAMP, USUARIO INTEGER, NOTA VARCHAR(20), OBS VARCHAR(100));
)";

// Builds one EXECUTE BLOCK that inserts rows 1 to `rows` on the server, each column derived from
// I: for I = 50, GRUPO is 10, QTD is 2, and BAIXA and OBS are both set (MOD 10 and MOD 50 are 0);
// for I = 7, QTD is 1 and both are NULL.
QString fill(const char* table, int rows)
{
    // OBS is set on one row in fifty: a column that is mostly NULL.
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %2) DO BEGIN "
               "INSERT INTO %1 VALUES (:I, MOD(:I, 40), MOD(:I, 300), :I * 1000003, MOD(:I, 7) + 1, "
               ":I * 1.37, :I * 0.41, 0.1234, :I / 3.0, 'Cadeira giratória com braços nº ' || :I, 'Marca ' || MOD(:I, 50), "
               "'Modelo ' || MOD(:I, 120), 'PAT-' || :I, 'S', DATEADD(MOD(:I, 3650) DAY TO DATE '2015-01-01'), "
               "IIF(MOD(:I, 10) = 0, DATE '2024-06-30', NULL), TIMESTAMP '2024-01-02 10:11:12', MOD(:I, 25), 'NF ' || :I, "
               "IIF(MOD(:I, 50) = 0, 'Observação do bem ' || :I, NULL)); I = I + 1; END END")
        .arg(QString::fromUtf8(table))
        .arg(rows);
}

// Only the file's existence is checked, so changing kTable, fill() or the row counts takes effect
// only after the file is deleted.
struct BenchDb {
    QString path;
    BenchDb()
    {
        const QString dir = qEnvironmentVariable("BENSAT_BENCH_DIR", QStringLiteral("/tmp/bensat-bench"));
        QDir().mkpath(dir);
        path = dir + QStringLiteral("/fetch.fdb");
        if (QFile::exists(path))
            return;
        db::ConnectionParams p;
        p.database = path;
        // Forced writes are off while the tables are created and filled.
        db::Connection c = db::Connection::create(p, {.forcedWrites = false});
        // Both CREATE TABLE statements go into one script, joined by ";\n".
        db::runSqlScript(c, QString::fromUtf8(kTable) + QStringLiteral(";\n") +
                                QString::fromUtf8(kTable).replace(QStringLiteral("TABLE BENS"), QStringLiteral("TABLE MILHAO")));
        db::Transaction tr(c);
        db::Statement(tr, fill("BENS", kRows), db::ParamStyle::Raw).execute();
        db::Statement(tr, fill("MILHAO", kBigRows), db::ParamStyle::Raw).execute();
        tr.commit();
    }
    db::ConnectionParams params() const
    {
        db::ConnectionParams p;
        p.database = path;
        return p;
    }
};

// Built on first call; main() calls it before any benchmark, so a first-time build is never inside
// a timed loop.
BenchDb& benchDb()
{
    static BenchDb d;
    return d;
}

// The floor: prepare, open and fetch every row into one message buffer.
int64_t rawFetch(const QString& table, int limit)
{
    using namespace Firebird;
    // Each call starts a transaction, prepares, opens a cursor and fetches; errors throw through
    // ThrowStatusWrapper.
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    IUtil* util = master->getUtilInterface();
    IXpbBuilder* dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    // Static, so only the first call attaches and later calls reuse that attachment; the attach is
    // never repeated in the timed loop.
    static IAttachment* att = master->getDispatcher()->attachDatabase(&st, benchDb().path.toUtf8().constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    ITransaction* tra = att->startTransaction(&st, sizeof tpb, tpb);
    const QByteArray sql = QStringLiteral("SELECT * FROM %1").arg(table).toUtf8();
    // Dialect 3, with the output metadata fetched during prepare.
    IStatement* stmt = att->prepare(&st, tra, 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    // One buffer of the output message's length, overwritten by every row, so the floor neither
    // allocates per row nor converts any value.
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    int64_t rows = 0;
    // Stops at `limit` or at the end of the cursor: BM_FetchRaw100 reads 100 rows of MILHAO and
    // then closes the cursor.
    while (rows < limit && rs->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK)
        ++rows;
    benchmark::DoNotOptimize(buffer.data());
    rs->close(&st);
    stmt->free(&st);
    meta->release();
    tra->commit(&st);
    return rows;
}

void BM_FetchRaw(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rawFetch(QStringLiteral("BENS"), kRows));
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Arg 0 only fetches; arg 1 also reads every value once, the work BM_FetchQibase does. The attach
// and the transaction stay outside the timed loop.
void BM_FetchDataset(benchmark::State& state)
{
    db::Connection c = db::Connection::attach(benchDb().params());
    db::Transaction tr(c);
    for (auto _ : state) {
        db::Dataset ds(tr);
        ds.setSelectSql(QStringLiteral("SELECT * FROM BENS"));
        ds.open();
        ds.fetchAll();
        benchmark::DoNotOptimize(ds.recordCount());
        if (state.range(0)) { // and read every value once
            int64_t sum = 0;
            for (int r = 0; r < ds.recordCount(); ++r)
                for (int f = 0; f < ds.fieldCount(); ++f)
                    sum += ds.rowValue(r, f).isNull();
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_FetchQibase(benchmark::State& state)
{
    // Registered under the connection name "bench" and opened once, outside the timed loop.
    QSqlDatabase qdb = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bench"));
    qdb.setDatabaseName(benchDb().path);
    qdb.setUserName(QStringLiteral("SYSDBA"));
    qdb.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!qdb.open()) {
        state.SkipWithError("QIBASE did not open the database");
        return;
    }
    for (auto _ : state) {
        QSqlQuery q(qdb);
        // Forward-only, so the query need not keep earlier rows for going back.
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM BENS"));
        const int cols = q.record().count();
        int64_t rows = 0;
        int64_t sum = 0;
        while (q.next()) {
            for (int f = 0; f < cols; ++f)
                sum += q.value(f).isNull();
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Opens the million-row table and converts the first screen of rows to strings, as a view asking
// for display text would; the floor is BM_FetchRaw100.
void BM_OpenMillionShow100(benchmark::State& state)
{
    db::Connection c = db::Connection::attach(benchDb().params());
    db::Transaction tr(c);
    for (auto _ : state) {
        db::Dataset ds(tr);
        db::DatasetModel model(&ds);
        // With a batch of 99, the single fetchMore() below must leave exactly 100 rows in the
        // model, or the run is marked failed.
        model.setFetchBatch(99);
        ds.setSelectSql(QStringLiteral("SELECT * FROM MILHAO"));
        ds.open();
        model.fetchMore({});
        int64_t chars = 0;
        for (int r = 0; r < model.rowCount(); ++r)
            for (int col = 0; col < model.columnCount(); ++col)
                chars += model.data(model.index(r, col)).toString().size();
        benchmark::DoNotOptimize(chars);
        if (model.rowCount() != 100)
            state.SkipWithError("expected 100 rows");
    }
}

// Reads only the 100 rows that BM_OpenMillionShow100 shows, on the same attachment that rawFetch()
// keeps.
void BM_FetchRaw100(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rawFetch(QStringLiteral("MILHAO"), 100));
}

// Memory of a dataset holding every row, against the bytes of the values themselves
// (fixed-size values at their size, text at its UTF-8 length, NULL as nothing).
void BM_DatasetMemory(benchmark::State& state)
{
    db::Connection c = db::Connection::attach(benchDb().params());
    db::Transaction tr(c);
    double ratio = 0;
    for (auto _ : state) {
        // uordblks is glibc's count of bytes in allocated chunks, so `used` is the heap growth
        // from opening and fetching the dataset.
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        auto ds = std::make_unique<db::Dataset>(tr);
        ds->setSelectSql(QStringLiteral("SELECT * FROM BENS"));
        ds->open();
        ds->fetchAll();
        const size_t used = mallinfo2().uordblks - before;
        // Counting the values' bytes is kept out of the timing.
        state.PauseTiming();
        size_t raw = 0;
        for (int r = 0; r < ds->recordCount(); ++r) {
            for (int f = 0; f < ds->fieldCount(); ++f) {
                const QVariant v = ds->rowValue(r, f);
                if (v.isNull())
                    continue;
                // SmallInt counts 2 bytes, Integer and Date 4, text its UTF-8 length, and every
                // other type 8; a NULL counts nothing.
                switch (ds->column(f).type) {
                case db::FieldType::SmallInt: raw += 2; break;
                case db::FieldType::Integer:
                case db::FieldType::Date: raw += 4; break;
                case db::FieldType::Char:
                case db::FieldType::VarChar: raw += static_cast<size_t>(v.toString().toUtf8().size()); break;
                default: raw += 8; break;
                }
            }
        }
        // For example, 30 MB used over 10 MB of values gives 3.0.
        ratio = static_cast<double>(used) / static_cast<double>(raw);
        state.counters["dataset_MB"] = static_cast<double>(used) / 1e6;
        state.counters["values_MB"] = static_cast<double>(raw) / 1e6;
        // Freed while timing is paused, so the next iteration's `before` starts without this
        // dataset.
        ds.reset();
        state.ResumeTiming();
    }
    // Only the last iteration's ratio is reported.
    state.counters["ratio"] = ratio;
}

} // namespace

BENCHMARK(BM_FetchRaw)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FetchDataset)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FetchQibase)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FetchRaw100)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_OpenMillionShow100)->Unit(benchmark::kMicrosecond)->MinTime(1);
// A fixed two iterations, as each one fetches the whole table and walks every value.
BENCHMARK(BM_DatasetMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    // The QCoreApplication is created before any connection, including the QIBASE driver in
    // BM_FetchQibase.
    QCoreApplication app(argc, argv);
    benchDb();
    benchmark::Initialize(&argc, argv);
    // Plain console report: this program registers no ratios.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
