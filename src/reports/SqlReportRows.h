#pragma once

#include "SqlReportRunner.h"

#include <report/RowSource.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace reports {

// A stored report's whole result as the report engine reads it: a runner of its own (its
// own attachment as the query user) opens the statement with its bound values and a thread
// of its own reads batches ahead, so the engine's slices take rows already fetched. No cap.
// open() prepares and binds the statement, throwing SqlReportError or db::UsageError as the
// run would, and leaves running it and every fetch to the thread; next() waits for its rows (ready()
// tells whether it would) and throws a later failure. cancel() may come from any thread. Owns its runner
// and thread; close() and the destructor stop the reading and wait for the thread.
class SqlReportRows : public report::RowSource {
public:
    static constexpr int kBatch = 500;
    static constexpr std::size_t kAhead = 8; // batches read ahead at most

    SqlReportRows(db::ConnectionParams params, QString sql, QVariantMap values);
    ~SqlReportRows() override;

    void open() override;
    bool next() override;
    void close() override;
    int columnIndex(const QString& name) const override;
    QVariant value(int column) const override;
    int columnCount() const override { return static_cast<int>(m_columns.size()); }
    bool ready() const override;
    const std::vector<db::Column>& columns() const { return m_columns; }
    bool isOpen() const { return m_open; }
    // Stops the statement on the server; next() then throws kCancelled.
    void cancel();

private:
    void read(std::unique_ptr<SqlReportCursor> cursor);

    SqlReportRunner m_runner;
    QString m_sql;
    QVariantMap m_values;
    std::vector<db::Column> m_columns;
    bool m_open = false;
    std::thread m_reader;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<QVariantList>> m_batches;
    bool m_done = false;    // the reader has read its last row (or failed)
    bool m_stop = false;    // the reader is asked to stop

    bool m_cancelled = false;
    std::exception_ptr m_failure;

    std::vector<QVariantList> m_current;
    std::size_t m_next = 0; // the row next() moves to
    std::size_t m_row = 0;  // the current row
};

} // namespace reports
