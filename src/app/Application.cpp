/*
 * Catches any std::exception thrown while Qt delivers an event, passes it to the error handler
 * when one is set, and otherwise shows its text in a warning box.
 */
#include "Application.h"

#include <data/ErrorHandler.h>

#include <ui/MessageBoxPrompter.h>

namespace app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (m_handler)
            m_handler->ControleDeErroException(e);
        else
            ui::MessageBoxPrompter().warning(QString::fromUtf8(e.what()));
    }
    // Reached only after a caught exception; the event counts as not handled.
    return false;
}

} // namespace app
