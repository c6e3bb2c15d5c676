#pragma once

#include <QObject>

class QSocketNotifier;

namespace app {

// SIGTERM and SIGINT end the program through its normal exit: the event loops are left
// (with exit code 0) and requested() tells main() to run the session's exit writes, without
// the exit question. The database library installs its own handlers when it first attaches
// (they would shut its engine down under a window that keeps running), so take() is called
// after that. Created on the GUI thread by main(), which owns it for the whole run; one at a time.
class Termination : public QObject {
public:
    Termination();
    ~Termination() override;
    void take();
    bool requested() const { return m_requested; }

private:
    bool m_requested = false;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace app
