/*
 * Runs MailQueue passes on a thread started by the constructor, sleeping m_interval between passes
 * on m_changed, which wake() and the destructor signal. m_mutex guards m_stop, m_woken and
 * m_passes. The stop flag is also read through the sender's cancel hook and the queue's stop hook,
 * so destruction ends the loop and cuts short a send in progress.
 */
#include "MailQueueWorker.h"

#include "CurlMailSender.h"
#include "MailQueue.h"

#include <atomic>
#include <optional>

namespace messaging {

MailQueueWorker::MailQueueWorker(db::ConnectionParams database, MailSettings settings, std::chrono::milliseconds interval)
    : m_database(std::move(database)), m_settings(std::move(settings)), m_interval(interval)
{
    // Started in the body, once every member run() reads is initialized.
    m_thread = std::thread([this] { run(); });
}

MailQueueWorker::~MailQueueWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the lock, so run() cannot miss it between its predicate check and its wait.
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

int MailQueueWorker::passes() const
{
    const std::lock_guard lock(m_mutex);
    return m_passes;
}

void MailQueueWorker::wake()
{
    {
        const std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_changed.notify_all();
}

void MailQueueWorker::run()
{
    const auto stopping = [this] {
        const std::lock_guard lock(m_mutex);
        return m_stop;
    };
    CurlMailSender sender(m_settings);
    sender.setCancel(stopping);
    // Kept across passes so the pauses after failures hold; made again after losing the database.
    std::optional<db::Connection> connection;
    std::optional<MailQueue> queue;
    MailQueue::Options options;
    options.stopRequested = stopping;
    for (;;) {
        try {
            if (!connection || !connection->answers()) {
                // The queue goes before the connection it refers to; replacing both also drops the
                // pauses.
                queue.reset();
                connection.reset();
                connection.emplace(db::Connection::attach(m_database));
                queue.emplace(*connection, sender, options);
            }
            queue->runOnce();
        } catch (const std::exception&) {
            // The database or the network went away: the rows wait for the next pass.
            queue.reset();
            connection.reset();
        }
        std::unique_lock lock(m_mutex);
        // Counted whether the pass succeeded or threw.
        ++m_passes;
        m_changed.notify_all();
        // Ends early on stop or wake(); a wake() during the pass leaves m_woken set, so the next
        // pass starts at once.
        m_changed.wait_for(lock, m_interval, [this] { return m_stop || m_woken; });
        m_woken = false;
        if (m_stop)
            break;
    }
}

} // namespace messaging
