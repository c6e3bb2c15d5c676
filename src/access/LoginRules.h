#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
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
    QString barraProg; // "N": the user keeps the shortcut bar hidden
};

// How a typed number finds its user: a person types a code or a registration number; a
// finger stands for one code only.
enum class UserLookup { CodeOrRegistration, CodeOnly };

// Where the expiry and time-window checks run: they differ in wording and in what a refusal does.
enum class CheckVariant {
    CodeField, // leaving the code field: a refusal closes the login window
    Enter,     // Enter in the window: a refusal ends the program
    PanelKey,  // a key on the focused "Logar" panel
    Logar,     // "Logar" clicked, and the fingerprint login
};

// The three ways of trying to log in; they differ in order, wording and strictness.
enum class LoginPath { Enter, Logar, PanelKey };

enum class AttemptResult {
    Confirmed,    // the session may start
    Stopped,      // the window stays open (a message was shown, or nothing to do yet)
    FocusPassword,// nothing typed: the password field wants the focus
    EndProgram,   // refused for good: the program ends
};

// Checks a domain account's password (domain, user, password); true when it binds.
using DomainCheck = std::function<bool(const QString&, const QString&, const QString&)>;

// The typed code as the login reads it: six characters keep their first five without
// leading zeros; then one leading "0" goes.
QString normaliseCode(const QString& typed);

// The rules of the login window, without the window: finding the user, the expiry and
// time-window checks, the wrong-password counter, and the session's start.
class LoginRules {
public:
    LoginRules(data::TSGBD& sgbd, data::Prompter& prompter, const data::Clock& clock) : m_sgbd(sgbd), m_prompter(prompter), m_clock(clock) {}

    // By code, else (CodeOrRegistration) by registration number. Deactivated users are not
    // found: they may not log in, so their attempts never reach the wrong-password counter.
    std::optional<LoginUser> findUser(const QString& normalisedCode, UserLookup lookup = UserLookup::CodeOrRegistration);

    // True when the user may go on (user 1 always). Shows the warnings of the variant.
    bool expiryAndWindow(const LoginUser& user, CheckVariant variant, const QDateTime& serverNow);

    // A wrong password: counts; at the tenth the user is blocked, the attempt logged with
    // "*" after the version, and true is returned (the program must end). The remaining
    // count is shown in every case.
    bool wrongPassword(const LoginUser& user);
    int wrongCount() const { return m_wrong; }

    // One login attempt with what the window holds. A confirmed attempt does not write
    // anything yet: the session starts with startSession. switchCompany tells whether the
    // path switches the company record afterwards. An empty password is never a wrong one:
    // it only asks for the password (FocusPassword; Enter just stops).
    AttemptResult attempt(LoginPath path, const QString& codeField, const QString& password, const QDateTime& serverNow, const DomainCheck& domainCheck, bool* switchCompany = nullptr,
                          std::optional<LoginUser>* who = nullptr);

    // The session's start: the login-log row (its key as the server gave it) and the user
    // row's stamps. Fills the session.
    void startSession(const LoginUser& user, data::Session& session);

    // Whether messages sent to the user are still unread.
    bool hasUnreadMail(int userCode);

    // The reminders of a session's start: today's birthdays (for users who asked for them),
    // unread mail (showUnreadMail is called when there is some), and the one-time message
    // left on the user's row (cleared once shown). Returns whether the user keeps the
    // shortcut bar (BARRAPROG is not "N").
    bool sessionReminders(int userCode, const std::function<void()>& showUnreadMail = {});

private:
    data::TSGBD& m_sgbd;
    data::Prompter& m_prompter;
    const data::Clock& m_clock;
    int m_wrong = 0;
};

} // namespace acesso
