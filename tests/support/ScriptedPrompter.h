#pragma once

#include <data/Prompter.h>

#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace testsupport {

// Records every message and answers questions from a script. A question (more than one
// button) or an input box with nothing scripted for it fails the test.
class ScriptedPrompter : public data::Prompter {
public:
    struct Shown {
        data::MessageKind kind;
        QString text;
        data::Buttons buttons;
        QString title; // empty: the kind's own
    };

    data::Button message(data::MessageKind kind, const QString& text, data::Buttons buttons) override;
    data::Button titledMessage(data::MessageKind kind, const QString& title, const QString& text, data::Buttons buttons) override;
    bool input(const QString& caption, const QString& label, QString& value, bool password) override;

    // Runs while each box is "up": a window test makes it take the focus from the window
    // the way a real modal box does.
    void setWhileShown(std::function<void()> hook) { m_whileShown = std::move(hook); }

    void answer(data::Button b) { m_answers.push_back(b); }
    void type(const QString& text) { m_inputs.push_back(text); }
    void cancelInput() { m_inputs.push_back(std::nullopt); }

    const std::vector<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    QStringList inputCaptions() const { return m_inputCaptions; }
    void clear() { m_shown.clear(); m_inputCaptions.clear(); }
    bool scriptUsed() const { return m_answers.empty() && m_inputs.empty(); }

private:
    std::vector<Shown> m_shown;
    QStringList m_inputCaptions;
    std::deque<data::Button> m_answers;
    std::deque<std::optional<QString>> m_inputs;
    std::function<void()> m_whileShown;
};

} // namespace testsupport
