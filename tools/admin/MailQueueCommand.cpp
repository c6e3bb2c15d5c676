/*
 * Drives the outgoing mail queue from the command line. In list mode it prints every queued row
 * and returns. Otherwise it builds a sender from the INI settings and a queue over the first suite
 * database, then runs passes that report each outcome as it happens. In continuous mode SIGINT and
 * SIGTERM set a shared flag, which the sender, the queue and the wait between passes all poll.
 */
#include "MailQueueCommand.h"

#include <data/IniFile.h>
#include <db/Connection.h>
#include <messaging/CurlMailSender.h>
#include <messaging/MailQueue.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace admin {

namespace {

// Written by the signal handler and read by the polling lambdas and the wait loop; atomic so the
// handler's write is seen by them.
std::atomic<bool> g_stop{false};

void onStop(int signal)
{
    // The row in flight stays pending; a second signal ends the program at once.
    g_stop = true;
    std::signal(signal, SIG_DFL);
}

} // namespace

int runMailQueue(const Target& target, bool once, bool list, const QString& configPath, QTextStream& out, QTextStream& err)
{
    db::Connection c = db::Connection::attach(target.params(suiteDatabases().front()));
    if (list) {
        for (const messaging::QueueEntry& e : messaging::listQueue(c))
            out << e.indice << '\t' << e.addressee << '\t' << e.subject << '\t' << messaging::queueStateText(e.state) << Qt::endl;
        return 0;
    }

    messaging::CurlMailSender sender(messaging::MailSettings::fromIni(data::IniFile(configPath)));
    // The same check cancels a transfer in the sender and stops the queue between rows.
    const auto stopping = [] { return g_stop.load(); };
    sender.setCancel(stopping);
    messaging::MailQueue::Options options;
    options.stopRequested = stopping;
    options.report = [&](const messaging::QueueOutcome& o) {
        switch (o.kind) {
        case messaging::QueueOutcome::Kind::Sent:
            out << o.indice << " enviado" << Qt::endl;
            break;
        case messaging::QueueOutcome::Kind::Refused:
            err << o.indice << " recusado: " << o.reason << Qt::endl;
            break;
        case messaging::QueueOutcome::Kind::Retry:
            err << o.indice << " pendente: " << o.reason << Qt::endl;
            break;
        }
    };
    messaging::MailQueue queue(c, sender, options);
    if (!once) {
        // With --once no handler is installed, so a signal ends the single pass at once with the
        // default action.
        std::signal(SIGINT, onStop);
        std::signal(SIGTERM, onStop);
    }
    for (;;) {
        const messaging::MailQueue::PassResult r = queue.runOnce();
        if (once) {
            // Rows to retry and skipped rows are both counted as pending.
            out << r.sent << " enviados, " << r.refused << " recusados, " << r.retry + r.skipped << " pendentes" << Qt::endl;
            return 0;
        }
        // Waits up to 300 steps of 200 ms, one minute, between passes. The flag is checked at
        // every step, so a stop is acted on within 200 ms of the wait.
        for (int i = 0; i < 300 && !g_stop; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (g_stop)
            return 0;
    }
}

} // namespace admin
