/*
 * Turns SIGTERM and SIGINT into an orderly Qt exit through a self-pipe. The handler writes one
 * byte into a socket pair. A notifier on the read end wakes on the GUI thread, drains the pipe,
 * sets the request flag and leaves the event loop with code 0. g_writeEnd links the handler to the
 * one instance that called take(). The destructor restores default handling only while that link
 * is still its own pipe.
 */
#include "Termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {

std::atomic<int> g_writeEnd{-1};

// Only what is safe in a signal handler: one byte down the pipe to the GUI thread.
void onSignal(int)
{
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
}

} // namespace

Termination::Termination()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_pipe) != 0)
        m_pipe[0] = m_pipe[1] = -1;
}

Termination::~Termination()
{
    if (g_writeEnd.load() == m_pipe[1]) {
        struct sigaction dfl = {};
        dfl.sa_handler = SIG_DFL;
        ::sigaction(SIGTERM, &dfl, nullptr);
        ::sigaction(SIGINT, &dfl, nullptr);
        g_writeEnd = -1;
    }
    for (int fd : m_pipe)
        if (fd >= 0)
            ::close(fd);
}

void Termination::take()
{
    // Does nothing when the socket pair could not be made, and nothing on a second call once the
    // notifier exists.
    if (m_pipe[0] < 0 || m_notifier)
        return;
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
        }
        m_requested = true;
        QCoreApplication::exit(0);
    });
    // The write end is published before the handlers are installed, so a signal arriving right
    // after installation finds it.
    g_writeEnd = m_pipe[1];
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

} // namespace app
