/*
 * Plays the modal boxes for tests. Each message is recorded in m_shown and each input caption in
 * m_inputCaptions. Questions and input boxes are answered from two queues filled beforehand by
 * answer(), type() and cancelInput(). The optional while-shown hook runs before any answer is
 * chosen. Running out of script adds a test failure but still returns an answer, so the test can
 * go on.
 */
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <bit>

namespace testsupport {

data::Button ScriptedPrompter::message(data::MessageKind kind, const QString& text, data::Buttons buttons)
{
    m_shown.push_back({kind, text, buttons});
    if (m_whileShown)
        m_whileShown();
    // A box with at most one button is not a question: its button is returned without using the
    // script. For example, Ok alone has a popcount of 1.
    if (std::popcount(buttons) <= 1)
        return static_cast<data::Button>(buttons);
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        // An unscripted question gets the declining answer: No when it is offered, otherwise
        // Cancel.
        return (buttons & static_cast<unsigned>(data::Button::No)) ? data::Button::No : data::Button::Cancel;
    }
    const data::Button b = m_answers.front();
    m_answers.pop_front();
    EXPECT_TRUE(buttons & static_cast<unsigned>(b)) << "scripted answer is not a button of: " << text.toStdString();
    return b;
}

data::Button ScriptedPrompter::titledMessage(data::MessageKind kind, const QString& title, const QString& text, data::Buttons buttons)
{
    const data::Button b = message(kind, text, buttons);
    // message() has just pushed this box's record, so back() is the entry to title.
    m_shown.back().title = title;
    return b;
}

bool ScriptedPrompter::input(const QString& caption, const QString& label, QString& value, bool)
{
    m_inputCaptions << caption + QStringLiteral(" / ") + label;
    if (m_whileShown)
        m_whileShown();
    if (m_inputs.empty()) {
        ADD_FAILURE() << "unexpected input box: " << caption.toStdString();
        return false;
    }
    const auto answer = m_inputs.front();
    m_inputs.pop_front();
    // A nullopt from cancelInput() stands for the user cancelling, and value is left as it was.
    if (!answer)
        return false;
    value = *answer;
    return true;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        out << s.text;
    return out;
}

} // namespace testsupport
