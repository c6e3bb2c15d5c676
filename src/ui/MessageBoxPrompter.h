#pragma once

#include <data/Prompter.h>

class QWidget;

namespace ui {

// The program's message boxes: Portuguese titles and button texts, "\r" shown as a new line.
class MessageBoxPrompter : public data::Prompter {
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    data::Button message(data::MessageKind kind, const QString& text, data::Buttons buttons) override;
    data::Button titledMessage(data::MessageKind kind, const QString& title, const QString& text, data::Buttons buttons) override;
    bool input(const QString& caption, const QString& label, QString& value, bool password) override;

    // Caption and text of each standard button, as the whole program shows them.
    static QString buttonText(data::Button b);
    static QString title(data::MessageKind kind);

private:
    QWidget* m_parent;
};

} // namespace ui
