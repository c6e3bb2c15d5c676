#pragma once

#include <QString>

namespace data {

enum class MessageKind { Information, Warning, Error, Confirmation };

enum class Button : unsigned {
    None = 0,
    Ok = 1u << 0,
    Cancel = 1u << 1,
    Yes = 1u << 2,
    No = 1u << 3,
    Abort = 1u << 4,
    Retry = 1u << 5,
    Ignore = 1u << 6,
    All = 1u << 7,
    NoToAll = 1u << 8,
    YesToAll = 1u << 9,
    Close = 1u << 10,
    Help = 1u << 11,
};
using Buttons = unsigned;
constexpr Buttons operator|(Button a, Button b) { return static_cast<unsigned>(a) | static_cast<unsigned>(b); }

// Every message box, question and input box of the program goes through a Prompter,
// so code below the windows never opens a dialog itself and tests can answer for the user.
// Texts keep the system's line breaks ("\r"); the dialog shows them as new lines.
class Prompter {
public:
    virtual ~Prompter() = default;

    // Shows a message with the given buttons and returns the one chosen.
    virtual Button message(MessageKind kind, const QString& text, Buttons buttons) = 0;
    // Asks for one line of text; false when cancelled. password hides what is typed.
    virtual bool input(const QString& caption, const QString& label, QString& value, bool password = false) = 0;
    // The same in a box with a title of its own instead of the kind's.
    virtual Button titledMessage(MessageKind kind, const QString& title, const QString& text, Buttons buttons)
    {
        (void)title;
        return message(kind, text, buttons);
    }

    void information(const QString& text) { message(MessageKind::Information, text, static_cast<Buttons>(Button::Ok)); }
    void warning(const QString& text) { message(MessageKind::Warning, text, static_cast<Buttons>(Button::Ok)); }
    void error(const QString& text) { message(MessageKind::Error, text, static_cast<Buttons>(Button::Ok)); }
    // A confirmation with Yes and No; true for Yes.
    bool confirm(const QString& text) { return message(MessageKind::Confirmation, text, Button::Yes | Button::No) == Button::Yes; }
    bool confirm(const QString& text, const QString& title)
    {
        return titledMessage(MessageKind::Confirmation, title, text, Button::Yes | Button::No) == Button::Yes;
    }
};

} // namespace data
