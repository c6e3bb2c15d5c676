#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace db {
class DbError;
}

namespace data {

class Prompter;
class TSGBD;

// The n-th line (from 1) of a message whose lines end with a carriage return; the line
// feed after a carriage return is not part of the next line. Fewer lines: the last one.
QString LinhaDaMensagem(const QString& text, int n);

// The application-wide handler of exceptions that escape an event handler: database errors
// become fixed Portuguese messages (and, for fatal conditions, the end of the program);
// anything else shows its own message.
class ErrorHandler {
public:
    ErrorHandler(TSGBD& sgbd, Prompter& prompter) : m_sgbd(sgbd), m_prompter(prompter) {}

    void ControleDeErroException(const std::exception& e);
    void TraduzErroBanco(const db::DbError& e);

    // The server's message as the suite shows it: one line per status item, CR LF between.
    static QString serverMessage(const db::DbError& e);

private:
    void lockOwner(const db::DbError& e, const QString& message);
    // MON$REMOTE_ADDRESS of the attachment running that transaction; nothing when it is gone.
    std::optional<QString> holderAddress(const db::DbError& e, long long transaction);

    TSGBD& m_sgbd;
    Prompter& m_prompter;
};

} // namespace data
