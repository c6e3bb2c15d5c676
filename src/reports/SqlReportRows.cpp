/*
 * Feeds a report engine rows from a statement read on a background thread. open() prepares and
 * binds on the caller's thread, then hands the cursor to a reader that executes it and queues
 * batches ahead, up to a bound. next() moves queued batches into m_current and steps through their
 * rows; value() reads the current row. One mutex and condition variable carry the queue and the
 * done, stop and cancelled flags in both directions.
 */
#include "SqlReportRows.h"

namespace reports {

SqlReportRows::SqlReportRows(db::ConnectionParams params, QString sql, QVariantMap values)
    : m_runner(std::move(params)), m_sql(std::move(sql)), m_values(std::move(values))
{
}

SqlReportRows::~SqlReportRows() { close(); }

void SqlReportRows::open()
{
    // The report may open its rows early to see the columns; the engine's open then finds them open.
    if (m_open)
        return;
    std::unique_ptr<SqlReportCursor> cursor = m_runner.prepare(m_sql, m_values);
    m_columns = cursor->columns();
    // The server looks for the first row as the statement runs: that and every fetch happen
    // on the reader, so the caller's thread never waits on the server.
    m_current.clear();
    // Every flag and buffer from an earlier open is reset, so a closed source opens afresh.
    m_next = m_row = 0;
    m_done = m_stop = m_cancelled = false;
    m_failure = nullptr;
    m_batches.clear();
    m_open = true;
    // The cursor moves into the thread, which alone then uses and destroys it.
    m_reader = std::thread([this, c = std::move(cursor)]() mutable { read(std::move(c)); });
}

bool SqlReportRows::ready() const
{
    // When rows are left in the current batch, or the source is not open (next() then returns
    // false at once), the caller never waits.
    if (!m_open || m_next < m_current.size())
        return true;
    std::lock_guard lock(m_mutex);
    return !m_batches.empty() || m_done || m_cancelled;
}

void SqlReportRows::read(std::unique_ptr<SqlReportCursor> cursor)
{
    try {
        cursor->execute();
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                // The reader pauses while kAhead batches sit unread, so at most 8 batches of 500
                // rows are held ahead of the engine.
                m_changed.wait(lock, [this] { return m_stop || m_batches.size() < kAhead; });
                if (m_stop)
                    break;
            }
            std::vector<QVariantList> batch;
            // The fetch runs outside the lock, so next() can take batches while the server works.
            const bool more = cursor->fetch(kBatch, batch);
            std::lock_guard lock(m_mutex);
            if (!batch.empty())
                m_batches.push_back(std::move(batch));
            // A short last batch is still queued before the loop ends.
            if (!more)
                break;
            m_changed.notify_all();
        }
    } catch (...) {
        std::lock_guard lock(m_mutex);
        m_failure = std::current_exception();
    }
    cursor.reset();
    std::lock_guard lock(m_mutex);
    // m_done is set only after the cursor is released, so a close() that sees it has no statement
    // left to cancel.
    m_done = true;
    m_changed.notify_all();
}

bool SqlReportRows::next()
{
    if (!m_open)
        return false;
    if (m_next >= m_current.size()) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_batches.empty() || m_done || m_cancelled; });
        // Cancellation is reported ahead of any rows still queued.
        if (m_cancelled)
            throw SqlReportError(SqlReportRunner::kCancelled);
        if (m_batches.empty()) {
            if (m_failure)
                std::rethrow_exception(m_failure);
            return false;
        }
        m_current = std::move(m_batches.front());
        m_batches.pop_front();
        m_next = 0;
        // This wakes the reader, which may be waiting for room in the queue.
        m_changed.notify_all();
    }
    m_row = m_next++;
    return true;
}

void SqlReportRows::close()
{
    bool reading = false;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        // Still reading means the reader may be blocked on the server, so the statement is
        // cancelled before the join.
        reading = !m_done;
    }
    m_changed.notify_all();
    // Left before its end: the server stops reading for a report nobody waits for.
    if (reading)
        m_runner.cancel();
    if (m_reader.joinable())
        m_reader.join();
    m_open = false;
    m_current.clear();
    m_batches.clear();
    m_next = m_row = 0;
}

void SqlReportRows::cancel()
{
    m_runner.cancel();
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    m_changed.notify_all();
}

int SqlReportRows::columnIndex(const QString& name) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QVariant SqlReportRows::value(int column) const
{
    // Before the first next() and after close(), no row is current and an invalid QVariant comes
    // back.
    if (m_row >= m_current.size())
        return {};
    return m_current[m_row].value(column);
}

} // namespace reports
