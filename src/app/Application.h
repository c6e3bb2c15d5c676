#pragma once

#include <QApplication>

namespace data {
class ErrorHandler;
}

namespace app {

// Every exception that escapes an event handler ends here and goes to the error handler.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    void setErrorHandler(data::ErrorHandler* handler) { m_handler = handler; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    data::ErrorHandler* m_handler = nullptr;
};

} // namespace app
