#pragma once

#include "SqlReportRunner.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <thread>

namespace reports {

// Runs a stored report's statement on a worker thread so the window stays alive while the
// server works, and hands the outcome back on the thread that owns this object. The first
// batch of rows comes with finished(); the cursor then stays open on the worker and each
// fetchMore() brings the next batch (grew()), up to the run's cap. The last good result
// stays until a later run succeeds: a refused, failed or cancelled run leaves it, and its
// cursor, as they were; a good run closes the previous cursor.
// Owns its runner and worker thread; the destructor cancels what is going and waits.
class SqlReportJob : public QObject {
    Q_OBJECT
public:
    // Rows a fetch reads: about a screen of the grid, so the first rows show as soon as the
    // server has them; the grid asks for the next batch as it scrolls.
    static constexpr int kBatch = 100;

    explicit SqlReportJob(db::ConnectionParams params, QObject* parent = nullptr);
    ~SqlReportJob() override;

    // False (and nothing starts) while a run is going.
    bool start(const QString& sql, const QVariantMap& values = {}, int cap = SqlReportRunner::kDefaultCap);
    bool running() const { return m_running; }
    // "Cancelar": the server stops the statement; failed() then brings kCancelled.
    void cancel();

    // The result has rows still unread (below its cap); fetchMore() asks for the next batch.
    bool canFetchMore() const { return m_more && !m_running; }
    void fetchMore();
    bool fetching() const { return m_fetching; }

    const SqlReportResult& result() const { return m_result; }
    // The statement of the last good result.
    const QString& resultSql() const { return m_resultSql; }
    // After failed(): the server's own error when it refused the statement for a reason the
    // runner does not word itself (syntax, a missing column...), for the suite's translation.
    const std::optional<db::DbError>& serverError() const { return m_serverError; }
    // The runner's check of parameter values (see SqlReportRunner::check), made on the worker
    // so it never meets a fetch on the same attachment; not while a run goes.
    void check(const QString& sql, const QVariantMap& values);

signals:
    void finished();
    // For the user as it stands: the runner's refusal, or the server's message.
    void failed(const QString& message);
    // `count` rows were added at the end of result().
    void grew(int count);

private:
    struct Batch;
    void post(std::function<void()> task);
    void work();
    void deliver(std::function<void()> onOwner);

    SqlReportRunner m_runner;
    std::mutex m_queueMutex;
    std::condition_variable m_queueReady;
    std::deque<std::function<void()>> m_queue;
    bool m_quit = false;
    // Worker side: the cursor of the last good result and how many rows it has given.
    std::unique_ptr<SqlReportCursor> m_cursor;
    int m_cursorRows = 0;
    int m_cursorCap = 0;
    std::thread m_worker;

    // Owner side.
    std::atomic<bool> m_running{false};
    bool m_fetching = false;
    bool m_more = false;
    SqlReportResult m_result;
    QString m_resultSql;
    std::optional<db::DbError> m_serverError;
};

} // namespace reports
