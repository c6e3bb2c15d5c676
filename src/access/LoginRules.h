#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace data {
class Clock;
class Prompter;
class TSGBD;
struct Session;
} // namespace data

namespace acesso {

// What the login needs of a user's row.
struct LoginUser {
    int codigo = 0;
    QString nome;
    QString senha;
    QString ativo;     // "S" active, "B" blocked, "N" deactivated
    QDateTime expira;  // null: never
    QDateTime horaInicio, horaFim; // only the time of day counts
    QString usuarioAD;
};

// Where the expiry and time-window checks run: they differ in wording and in what a refusal does.
enum class CheckVariant {
    CodeField, // leaving the code field: a refusal closes the login window
    Enter,     // Enter in the window: a refusal ends the program
    PanelKey,  // a key on the focused "Logar" panel
    Logar,     // "Logar" clicked, and the fingerprint login
};

// The typed code as the login reads it: six characters keep their first five without
// leading zeros; then one leading "0" goes.
QString normaliseCode(const QString& typed);

// The rules of the login window, without the window: finding the user, the expiry and
// time-window checks, the wrong-password counter, and the session's start.
class LoginRules {
public:
    LoginRules(data::TSGBD& sgbd, data::Prompter& prompter, const data::Clock& clock) : m_sgbd(sgbd), m_prompter(prompter), m_clock(clock) {}

    // By code, else by registration number (both bound). Nothing when neither matches.
    std::optional<LoginUser> findUser(const QString& normalisedCode);

    // True when the user may go on (user 1 always). Shows the warnings of the variant.
    bool expiryAndWindow(const LoginUser& user, CheckVariant variant, const QDateTime& serverNow);

    // A wrong password: counts; at the tenth the user is blocked, the attempt logged with
    // "*" after the version, and true is returned (the program must end). The remaining
    // count is shown in every case.
    bool wrongPassword(const LoginUser& user);
    int wrongCount() const { return m_wrong; }

    // The session's start: the login-log row (its key as the server gave it) and the user
    // row's stamps. Fills the session.
    void startSession(const LoginUser& user, data::Session& session);

private:
    data::TSGBD& m_sgbd;
    data::Prompter& m_prompter;
    const data::Clock& m_clock;
    int m_wrong = 0;
};

} // namespace acesso
