#pragma once

#include "MailSender.h"

#include <db/Connection.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace messaging {

// Runs the outgoing queue on a thread of its own, over an attachment of its own, a pass
// every `interval` until destroyed. The destructor asks a send in progress to give up
// (its row stays pending), waits for the thread and detaches. Touches no widgets and
// reports nothing: the queue's rows are its record. Owned by the program's start-up code.
class MailQueueWorker {
public:
    MailQueueWorker(db::ConnectionParams database, MailSettings settings, std::chrono::milliseconds interval = std::chrono::minutes(1));
    ~MailQueueWorker();
    MailQueueWorker(const MailQueueWorker&) = delete;
    MailQueueWorker& operator=(const MailQueueWorker&) = delete;

    // Passes finished so far (a pass that failed counts too).
    int passes() const;
    // Starts the next pass now instead of at the end of the pause.
    void wake();

private:
    void run();

    const db::ConnectionParams m_database;
    const MailSettings m_settings;
    const std::chrono::milliseconds m_interval;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    bool m_woken = false;
    int m_passes = 0;
    std::thread m_thread;
};

} // namespace messaging
