/*
 * Runs a job on a worker thread while a local event loop keeps the GUI responsive under a busy
 * progress box. Afterwards it joins the thread and rethrows any captured exception on the caller's
 * thread.
 */
#include "WorkWithProgress.h"

#include <QEventLoop>
#include <QProgressDialog>

#include <exception>
#include <thread>

namespace ui {

void workWithProgress(QWidget* parent, const QString& name, const QString& label, const std::function<void()>& work,
                      const std::function<void()>& cancel)
{
    QProgressDialog progress(label, QStringLiteral("Cancelar"), 0, 0, parent);
    progress.setObjectName(name);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&cancel] { cancel(); });
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // The quit is queued, so it waits in the GUI thread's queue and still ends loop.exec()
        // when the work finishes before the loop starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    progress.show();
    loop.exec();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace ui
