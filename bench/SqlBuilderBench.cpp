// The builder's "&Atualizar" at a million assets: from the run's start until the result
// model holds the first 100 rows, each formatted as the grid shows it, for three statements
// (a listing in key order, the stored "Valor dos Bens por Setor" and "Bens Adquiridos no
// Período" over a year), against the floor: the client API preparing, executing and
// fetching the same 100 rows read-only on an attachment of its own as the query user, on the
// benchmark's thread and, as the builder runs, on a worker thread.
//
//   build/bench/bench_sqlbuilder --benchmark_enable_random_interleaving=true

#include "BenchRatios.h"
#include "BenchSuite.h"

#include <db/Statement.h>
#include <reports/SqlReportJob.h>
#include <reports/SqlResultModel.h>
#include <reports/TRelSQL.h>

#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace bench;

constexpr qint64 kAssets = 1000000;
constexpr int kShown = 100;
const QDate kFrom(2023, 1, 1), kTo(2023, 12, 31);

const QString kListing = QStringLiteral(
    "SELECT B.PRODUTO, B.PLACA, B.NOME, S.DESCRICAO AS SETOR, B.COMPRA, B.VALOR FROM BENSATONIO B "
    "LEFT JOIN SETOR S ON S.SETOR = B.SETOR ORDER BY B.PRODUTO");

struct Case {
    QString sql;
    std::vector<reports::SqlColumnDefinition> definitions;
    bool period = false;
};

// The stored report's statement and definitions as the builder reads them.
Case stored(Suite& s, int indice)
{
    reports::SqlPrintSettings settings = reports::SqlPrintSettings::stored(*s.sgbd, indice);
    const bool period = settings.sql.contains(QStringLiteral(":data1"), Qt::CaseInsensitive);
    return {settings.sql, std::move(settings.definitions), period};
}

Case listing()
{
    return {kListing,
            {{QStringLiteral("PRODUTO"), QStringLiteral("Código"), 8},
             {QStringLiteral("PLACA"), QStringLiteral("Tombo"), 10},
             {QStringLiteral("NOME"), QStringLiteral("Descrição"), 40},
             {QStringLiteral("SETOR"), QStringLiteral("Setor"), 30},
             {QStringLiteral("COMPRA"), QStringLiteral("Aquisição"), 10, QStringLiteral("C"), QStringLiteral("DATA")},
             {QStringLiteral("VALOR"), QStringLiteral("Valor"), 14, QStringLiteral("D"), QStringLiteral("MOEDA")}},
            false};
}

// A suite seeded before the query user had its grants gets the ones these statements need.
void grantQueryUser(Suite& s)
{
    static bool done = false;
    if (done)
        return;
    db::Transaction& tr = s.sgbd->transaction(data::Db::Bensat);
    for (const char* table : {"BENSATONIO", "SETOR"})
        db::Statement::exec(tr, QStringLiteral("GRANT SELECT ON %1 TO USER BENSAT_CONSULTA").arg(QString::fromLatin1(table)));
    tr.commit();
    done = true;
}

Case caseOf(Suite& s, int which)
{
    grantQueryUser(s);
    return which == 0 ? listing() : stored(s, which);
}

QVariantMap periodValues(const Case& c)
{
    if (!c.period)
        return {};
    return {{QStringLiteral("DATA1"), kFrom}, {QStringLiteral("DATA2"), kTo}};
}

void BM_Atualizar(benchmark::State& state)
{
    Suite& s = suite(kAssets);
    const Case c = caseOf(s, static_cast<int>(state.range(0)));
    static reports::SqlReportJob job(s.sgbd->queryParams());
    reports::SqlResultModel model;
    model.follow(&job);
    qsizetype chars = 0;
    // Connected once, as the builder's window is.
    QEventLoop* waiting = nullptr;
    QString failure;
    QObject receiver;
    QObject::connect(&job, &reports::SqlReportJob::finished, &receiver, [&] { waiting->quit(); });
    QObject::connect(&job, &reports::SqlReportJob::failed, &receiver, [&](const QString& m) {
        failure = m;
        waiting->quit();
    });
    for (auto _ : state) {
        QEventLoop loop;
        waiting = &loop;
        if (!job.start(c.sql, periodValues(c)))
            throw std::runtime_error("a run is still going");
        loop.exec();
        if (!failure.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            return;
        }
        model.setResult(&job.result(), c.definitions);
        const int rows = std::min(kShown, model.rowCount());
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < model.columnCount(); ++k)
                chars += model.text(r, k).size();
        state.counters["rows"] = rows;
    }
    model.clear();
    benchmark::DoNotOptimize(chars);
}

// The floor: the client API on its own read-only attachment as the query user.
class RawReader {
public:
    explicit RawReader(const db::ConnectionParams& p)
        : m_master(Firebird::fb_get_master_interface()), m_status(m_master->getStatus())
    {
        using namespace Firebird;
        IXpbBuilder* dpb = m_master->getUtilInterface()->getXpbBuilder(&m_status, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&m_status, isc_dpb_user_name, p.user.toUtf8().constData());
        if (!p.password.isEmpty())
            dpb->insertString(&m_status, isc_dpb_password, p.password.toUtf8().constData());
        dpb->insertString(&m_status, isc_dpb_lc_ctype, "UTF8");
        m_att = m_master->getDispatcher()->attachDatabase(&m_status, p.database.toUtf8().constData(), dpb->getBufferLength(&m_status),
                                                          dpb->getBuffer(&m_status));
        dpb->dispose();
    }
    ~RawReader()
    {
        m_att->detach(&m_status);
        m_status.dispose();
    }

    int read(const Case& c)
    {
        using namespace Firebird;
        static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
        ITransaction* tra = m_att->startTransaction(&m_status, sizeof tpb, tpb);
        // The client API takes "?" markers; the period's two dates are the only parameters.
        QString text = c.sql;
        text.replace(QStringLiteral(":data1"), QStringLiteral("?"), Qt::CaseInsensitive);
        text.replace(QStringLiteral(":data2"), QStringLiteral("?"), Qt::CaseInsensitive);
        const QByteArray sql = text.toUtf8();
        IStatement* stmt = m_att->prepare(&m_status, tra, 0, sql.constData(), 1, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* in = stmt->getInputMetadata(&m_status);
        std::vector<unsigned char> params(in->getMessageLength(&m_status));
        if (c.period) {
            IUtil* util = m_master->getUtilInterface();
            const QDate days[2] = {kFrom, kTo};
            for (unsigned i = 0; i < in->getCount(&m_status) && i < 2; ++i) {
                unsigned char* at = params.data() + in->getOffset(&m_status, i);
                const unsigned type = in->getType(&m_status, i) & ~1u;
                const ISC_DATE date = util->encodeDate(days[i].year(), days[i].month(), days[i].day());
                if (type == SQL_TIMESTAMP)
                    *reinterpret_cast<ISC_TIMESTAMP*>(at) = {date, 0};
                else
                    *reinterpret_cast<ISC_DATE*>(at) = date;
                *reinterpret_cast<short*>(params.data() + in->getNullOffset(&m_status, i)) = 0;
            }
        }
        IMessageMetadata* out = stmt->getOutputMetadata(&m_status);
        std::vector<unsigned char> buffer(out->getMessageLength(&m_status));
        IResultSet* rs = stmt->openCursor(&m_status, tra, in, params.data(), out, 0);
        int rows = 0;
        while (rows < kShown && rs->fetchNext(&m_status, buffer.data()) == IStatus::RESULT_OK)
            ++rows;
        benchmark::DoNotOptimize(buffer.data());
        rs->close(&m_status);
        stmt->free(&m_status);
        out->release();
        in->release();
        tra->rollback(&m_status);
        return rows;
    }

private:
    Firebird::IMaster* m_master;
    Firebird::ThrowStatusWrapper m_status;
    Firebird::IAttachment* m_att = nullptr;
};

void BM_RawFirst100(benchmark::State& state)
{
    Suite& s = suite(kAssets);
    const Case c = caseOf(s, static_cast<int>(state.range(0)));
    static RawReader raw(s.sgbd->queryParams());
    for (auto _ : state)
        state.counters["rows"] = raw.read(c);
}

// The same floor read on a thread of its own, handed there and back as the builder's run
// is: what moving the work off the GUI thread costs by itself on this machine.
void BM_RawFirst100OnWorker(benchmark::State& state)
{
    Suite& s = suite(kAssets);
    const Case c = caseOf(s, static_cast<int>(state.range(0)));
    static RawReader raw(s.sgbd->queryParams());
    std::mutex mutex;
    std::condition_variable wake;
    bool go = false, quit = false;
    QObject owner;
    QEventLoop* waiting = nullptr;
    int rows = 0;
    std::thread worker([&] {
        for (;;) {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return go || quit; });
            if (quit)
                return;
            go = false;
            lock.unlock();
            rows = raw.read(c);
            QMetaObject::invokeMethod(&owner, [&] { waiting->quit(); }, Qt::QueuedConnection);
        }
    });
    for (auto _ : state) {
        QEventLoop loop;
        waiting = &loop;
        {
            std::lock_guard lock(mutex);
            go = true;
        }
        wake.notify_one();
        loop.exec();
        state.counters["rows"] = rows;
    }
    {
        std::lock_guard lock(mutex);
        quit = true;
    }
    wake.notify_one();
    worker.join();
}

// 0: the key-order listing; 1 and 2: the stored reports.
BENCHMARK(BM_Atualizar)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_RawFirst100)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_RawFirst100OnWorker)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
const bool kPairs = compare("BM_Atualizar/0", "BM_RawFirst100/0", 2.0) && compare("BM_Atualizar/1", "BM_RawFirst100/1", 2.0) &&
                    compare("BM_Atualizar/2", "BM_RawFirst100/2", 2.0) &&
                    compare("BM_Atualizar/0", "BM_RawFirst100OnWorker/0", 2.0) &&
                    compare("BM_Atualizar/1", "BM_RawFirst100OnWorker/1", 2.0) &&
                    compare("BM_Atualizar/2", "BM_RawFirst100OnWorker/2", 2.0);

} // namespace

#include "ReportBenchMain.h"
