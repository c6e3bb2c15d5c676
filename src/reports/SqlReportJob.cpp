#include "SqlReportJob.h"

#include <QMetaObject>
#include <QPointer>
#include <memory>

namespace reports {

SqlReportJob::SqlReportJob(db::ConnectionParams params, QObject* parent) : QObject(parent), m_runner(std::move(params)) {}

SqlReportJob::~SqlReportJob()
{
    if (m_running)
        m_runner.cancel();
    join();
}

void SqlReportJob::join()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool SqlReportJob::start(const QString& sql, const QVariantMap& values, int cap)
{
    if (m_running.exchange(true))
        return false;
    join();
    QPointer<SqlReportJob> self(this);
    m_worker = std::thread([this, self, sql, values, cap] {
        auto result = std::make_shared<SqlReportResult>();
        QString message;
        std::optional<db::DbError> server;
        bool ok = false;
        try {
            *result = m_runner.run(sql, values, cap);
            ok = true;
        } catch (const SqlReportError& e) {
            message = e.message();
            if (e.server() && e.server()->message() == message)
                server = e.server();
        } catch (const std::exception& e) {
            // A value that does not convert to its parameter's type.
            message = QString::fromUtf8(e.what());
        }
        // Delivered on the owner's thread; the destructor waits for this thread, so the
        // object is still there when this is queued.
        QMetaObject::invokeMethod(
            this,
            [this, self, result, message, server, ok, sql] {
                if (!self)
                    return;
                m_running = false;
                m_serverError = server;
                if (ok) {
                    m_result = std::move(*result);
                    m_resultSql = sql;
                    emit finished();
                } else {
                    emit failed(message);
                }
            },
            Qt::QueuedConnection);
    });
    return true;
}

void SqlReportJob::cancel() { m_runner.cancel(); }

void SqlReportJob::check(const QString& sql, const QVariantMap& values)
{
    if (!m_running)
        m_runner.check(sql, values);
}

} // namespace reports
