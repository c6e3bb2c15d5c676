#pragma once

#include "SqlReportRunner.h"

#include <QObject>
#include <atomic>
#include <thread>

namespace reports {

// Runs a stored report's statement on a worker thread so the window stays alive while the
// server works, and hands the outcome back on the thread that owns this object. The last
// good result stays until a later run succeeds: a refused, failed or cancelled run leaves it.
// Owns its runner; the destructor cancels a run still going and waits for its thread.
class SqlReportJob : public QObject {
    Q_OBJECT
public:
    explicit SqlReportJob(db::ConnectionParams params, QObject* parent = nullptr);
    ~SqlReportJob() override;

    // False (and nothing starts) while a run is going.
    bool start(const QString& sql, const QVariantMap& values = {}, int cap = SqlReportRunner::kDefaultCap);
    bool running() const { return m_running; }
    // "Cancelar": the server stops the statement; failed() then brings kCancelled.
    void cancel();

    const SqlReportResult& result() const { return m_result; }
    // The statement of the last good result.
    const QString& resultSql() const { return m_resultSql; }
    // After failed(): the server's own error when it refused the statement for a reason the
    // runner does not word itself (syntax, a missing column...), for the suite's translation.
    const std::optional<db::DbError>& serverError() const { return m_serverError; }
    // The runner's check of parameter values (see SqlReportRunner::check); not while a run goes.
    void check(const QString& sql, const QVariantMap& values);

signals:
    void finished();
    // For the user as it stands: the runner's refusal, or the server's message.
    void failed(const QString& message);

private:
    void join();

    SqlReportRunner m_runner;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    SqlReportResult m_result;
    QString m_resultSql;
    std::optional<db::DbError> m_serverError;
};

} // namespace reports
