#pragma once

namespace data {
class Clock;
class Prompter;
class TSGBD;
struct Session;
} // namespace data

namespace app {

// What happens when the user closes the main window: the question, then the logout stamps
// on the user's row and on this session's login-log row. After a fatal database error the
// window closes at once, with no question and no writes.
class ExitSequence {
public:
    ExitSequence(data::TSGBD& sgbd, data::Prompter& prompter, const data::Clock& clock)
        : m_sgbd(sgbd), m_prompter(prompter), m_clock(clock) {}

    // True when the program may close. Database failures propagate (the window stays open).
    bool closeRequested(const data::Session& session, bool shortcutBarShown);

    // The end asked for from outside the window (a termination signal, a session that could
    // not be set up): no question, and the exit writes only where the database still answers.
    void endWithoutQuestion(const data::Session& session, bool shortcutBarShown) noexcept;

private:
    void stampExit(const data::Session& session, bool shortcutBarShown);

    data::TSGBD& m_sgbd;
    data::Prompter& m_prompter;
    const data::Clock& m_clock;
};

// Brings the asset database up to date after login; every statement may fail quietly
// (a column that is already there). "UPDATE" on the command line adds the third tag column.
void updateAssetSchema(data::TSGBD& sgbd, bool updateArgument);

} // namespace app
