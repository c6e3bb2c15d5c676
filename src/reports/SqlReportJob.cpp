/*
 * Runs report statements on one worker thread fed by a task queue, and hands outcomes back as
 * queued calls on the owner's thread. start() posts a task that opens a cursor and reads the first
 * batch. fetchMore() posts tasks that read further batches from the cursor kept on the worker.
 * Worker-side state (the cursor, its row count and cap) is touched only by queued tasks, and
 * owner-side state only by delivered calls. A Batch carries each step's rows and outcome from one
 * side to the other.
 */
#include "SqlReportJob.h"

#include <QMetaObject>
#include <future>
#include <memory>

namespace reports {

// What a step of the worker hands back.
struct SqlReportJob::Batch {
    std::vector<db::Column> columns;
    std::vector<QVariantList> rows;
    bool more = false;
    bool truncated = false;
    bool ok = false;
    QString message;
    std::optional<db::DbError> server;

    // The server error is kept only when its text is the message shown, so serverError() never
    // pairs a runner's own wording with a server error.
    void fail(const QString& why, const std::optional<db::DbError>& error)
    {
        message = why;
        if (error && error->message() == why)
            server = error;
    }
};

namespace {

// Reads the next batch of a cursor, up to the cap; past the cap one more row tells whether
// the statement had more, and the cursor closes.
void readBatch(std::unique_ptr<SqlReportCursor>& cursor, int& taken, int cap, int batch, std::vector<QVariantList>& rows,
               bool& more, bool& truncated)
{
    // With cap 250 and 200 taken, want is 50. At the cap want is 0, nothing is fetched and more
    // stays false.
    const int want = std::min(batch, cap - taken);
    const std::size_t before = rows.size();
    more = want > 0 && cursor->fetch(want, rows);
    taken += static_cast<int>(rows.size() - before);
    // The cap is reached with rows possibly left. One extra row, which is discarded, decides
    // truncated, and the batch then reports no more.
    if (more && taken >= cap) {
        std::vector<QVariantList> past;
        truncated = cursor->fetch(1, past) && !past.empty();
        more = false;
    }
    // Once nothing more will be read, the cursor is dropped, ending its transaction. The caller's
    // pointer becomes null, which the fetch task checks.
    if (!more)
        cursor.reset();
}

} // namespace

// m_worker is declared after the queue members, so the thread starts only once they exist.
SqlReportJob::SqlReportJob(db::ConnectionParams params, QObject* parent)
    : QObject(parent), m_runner(std::move(params)), m_worker([this] { work(); })
{
}

SqlReportJob::~SqlReportJob()
{
    // Cancelling first lets a task blocked on the server return, so the join below need not wait
    // for the whole statement.
    if (m_running || m_fetching)
        m_runner.cancel();
    {
        std::lock_guard lock(m_queueMutex);
        m_quit = true;
    }
    m_queueReady.notify_one();
    m_worker.join();
}

void SqlReportJob::work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_queueMutex);
            // Quit takes precedence over queued tasks: tasks still queued at destruction never
            // run.
            m_queueReady.wait(lock, [this] { return m_quit || !m_queue.empty(); });
            if (m_quit)
                break;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        task();
    }
    // The cursor is released on the worker, the only thread that uses it.
    m_cursor.reset();
}

void SqlReportJob::post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(task));
    }
    m_queueReady.notify_one();
}

void SqlReportJob::deliver(std::function<void()> onOwner)
{
    // Runs on the owner's thread; a call still queued when this object goes is dropped with it
    // (the destructor waits for the worker first, so none is queued after).
    QMetaObject::invokeMethod(this, std::move(onOwner), Qt::QueuedConnection);
}

bool SqlReportJob::start(const QString& sql, const QVariantMap& values, int cap)
{
    // exchange sets the flag and returns the old value in one step, so of two overlapping starts
    // only one passes.
    if (m_running.exchange(true))
        return false;
    post([this, sql, values, cap] {
        auto b = std::make_shared<Batch>();
        try {
            // open() prepares, binds and executes. Any refusal throws before the previous cursor
            // is touched.
            std::unique_ptr<SqlReportCursor> cursor = m_runner.open(sql, values);
            b->columns = cursor->columns();
            int taken = 0;
            readBatch(cursor, taken, cap, kBatch, b->rows, b->more, b->truncated);
            // Only a good run takes the place of the previous one.
            m_cursor = std::move(cursor);
            m_cursorRows = taken;
            m_cursorCap = cap;
            b->ok = true;
        } catch (const SqlReportError& e) {
            b->fail(e.message(), e.server());
        } catch (const std::exception& e) {
            // A value that does not convert to its parameter's type.
            b->fail(QString::fromUtf8(e.what()), std::nullopt);
        }
        // The Batch is shared so that it outlives the worker's task and reaches the call on the
        // owner's thread.
        deliver([this, b, sql] {
            m_running = false;
            // This is replaced on every outcome, so a good run clears the previous run's server
            // error.
            m_serverError = b->server;
            if (!b->ok) {
                emit failed(b->message);
                return;
            }
            // Columns, rows and truncated are replaced together and only on success, so after a
            // failure the previous result stays readable.
            m_result.columns = std::move(b->columns);
            m_result.rows = std::move(b->rows);
            m_result.truncated = b->truncated;
            m_more = b->more;
            m_fetching = false;
            m_resultSql = sql;
            emit finished();
        });
    });
    return true;
}

void SqlReportJob::fetchMore()
{
    // Nothing is posted while a run is going, when no rows remain, or while a fetch is pending, so
    // at most one fetch is in flight.
    if (!canFetchMore() || m_fetching)
        return;
    m_fetching = true;
    post([this] {
        auto b = std::make_shared<Batch>();
        try {
            // The cursor is already gone once the end or the cap was reached. The task then
            // reports success with no rows and no more.
            if (m_cursor)
                readBatch(m_cursor, m_cursorRows, m_cursorCap, kBatch, b->rows, b->more, b->truncated);
            b->ok = true;
        } catch (const SqlReportError& e) {
            m_cursor.reset();
            b->fail(e.message(), e.server());
        }
        deliver([this, b] {
            if (!m_fetching)
                return; // a new result came in between
            m_fetching = false;
            // A failure ends fetching for this result. The rows already read stay in m_result.
            m_more = b->ok && b->more;
            if (!b->ok) {
                m_serverError = b->server;
                emit failed(b->message);
                return;
            }
            m_result.truncated = b->truncated;
            const int count = static_cast<int>(b->rows.size());
            for (QVariantList& row : b->rows)
                m_result.rows.push_back(std::move(row));
            emit grew(count);
        });
    });
}

void SqlReportJob::cancel() { m_runner.cancel(); }

void SqlReportJob::check(const QString& sql, const QVariantMap& values)
{
    if (m_running)
        return;
    // The promise is captured by reference: check() blocks on its future until the worker has set
    // it, so it outlives the task.
    std::promise<std::exception_ptr> done;
    post([this, &done, sql, values] {
        try {
            m_runner.check(sql, values);
            done.set_value(nullptr);
        } catch (...) {
            done.set_value(std::current_exception());
        }
    });
    // An exception from the runner's check crosses to the calling thread and is rethrown here.
    if (std::exception_ptr e = done.get_future().get())
        std::rethrow_exception(e);
}

} // namespace reports
