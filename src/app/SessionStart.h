#pragma once

#include <access/LoginRules.h>

#include <functional>
#include <optional>

namespace acesso {
class ModuleAccess;
class TPrincipal;
} // namespace acesso

namespace data {
class Clock;
class ErrorHandler;
class Prompter;
class TDados;
class TSGBD;
struct Session;
} // namespace data

namespace app {

class ExitSequence;

// What the login window ended with.
struct LoginAnswer {
    std::optional<acesso::LoginUser> user; // nothing: the login was cancelled
    bool endProgram = false;               // refused for good (the wrong-password limit)
    bool switchCompany = false;
};

// The login and the session's set-up after it, run once the main window is up. A failure
// anywhere in it goes to the error handler; unless the session came up (the user's commands
// set), the program must then end: the main window never runs without a session.
// Holds references to the program's modules, which outlive it; used for one run().
class SessionStart {
public:
    struct Modules {
        data::TSGBD& sgbd;
        data::Prompter& prompter;
        data::ErrorHandler& errors;
        const data::Clock& clock;
        data::TDados& dados;
        data::Session& session;
        acesso::TPrincipal& principal;
        acesso::ModuleAccess& access;
        ExitSequence& exit;
        bool updateArgument = false; // "UPDATE" on the command line
    };

    explicit SessionStart(Modules modules) : m(modules) {}

    // Runs the login (the window, given by the caller) and sets the session up. Returns the
    // exit code the program must end with, or nothing while the session runs.
    std::optional<int> run(const std::function<LoginAnswer()>& login);

private:
    void setUp(const LoginAnswer& answer, bool& commandsSet);

    Modules m;
};

} // namespace app
