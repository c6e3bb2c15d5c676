/*
 * Implements the program's prompts with Qt dialogs: message boxes built from a fixed table of
 * buttons and roles, and a one-line text input dialog. message picks the standard title for the
 * kind and hands over to titledMessage. Every dialog takes its captions from buttonText, so each
 * button shows the same Portuguese text and shortcut letter. Each dialog is modal, parented to the
 * prompter's widget or else to the active window, and returns only after the user closes it.
 */
#include "MessageBoxPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

struct ButtonInfo {
    data::Button button;
    QMessageBox::ButtonRole role;
};

// Order matters: buttons are added and searched in this order, and the first requested one becomes
// the default, so Yes comes before No and Ok before Cancel. Each role tells QMessageBox where to
// place the button.
constexpr ButtonInfo kButtons[] = {
    {data::Button::Yes, QMessageBox::YesRole},       {data::Button::YesToAll, QMessageBox::YesRole},
    {data::Button::No, QMessageBox::NoRole},         {data::Button::NoToAll, QMessageBox::NoRole},
    {data::Button::Ok, QMessageBox::AcceptRole},     {data::Button::All, QMessageBox::AcceptRole},
    {data::Button::Abort, QMessageBox::RejectRole},  {data::Button::Retry, QMessageBox::AcceptRole},
    {data::Button::Ignore, QMessageBox::AcceptRole}, {data::Button::Cancel, QMessageBox::RejectRole},
    {data::Button::Close, QMessageBox::RejectRole},  {data::Button::Help, QMessageBox::HelpRole},
};

} // namespace

// The '&' marks the shortcut letter; Button::None and any value not listed give an empty string.
QString MessageBoxPrompter::buttonText(data::Button b)
{
    switch (b) {
    case data::Button::Ok: return QStringLiteral("&Ok");
    case data::Button::Cancel: return QStringLiteral("&Cancelar");
    case data::Button::Yes: return QStringLiteral("&Sim");
    case data::Button::No: return QStringLiteral("&Não");
    case data::Button::Abort: return QStringLiteral("&Abortar");
    case data::Button::Retry: return QStringLiteral("&Repetir");
    case data::Button::Ignore: return QStringLiteral("&Ignorar");
    case data::Button::All: return QStringLiteral("&Tudo");
    case data::Button::NoToAll: return QStringLiteral("N&ão para Tudo");
    case data::Button::YesToAll: return QStringLiteral("Sim para &Tudo");
    case data::Button::Close: return QStringLiteral("&Fechar");
    case data::Button::Help: return QStringLiteral("&Ajuda");
    case data::Button::None: break;
    }
    return {};
}

QString MessageBoxPrompter::title(data::MessageKind kind)
{
    switch (kind) {
    case data::MessageKind::Information: return QStringLiteral("Informação");
    case data::MessageKind::Warning: return QStringLiteral("Atenção");
    case data::MessageKind::Error: return QStringLiteral("Erro");
    case data::MessageKind::Confirmation: return QStringLiteral("Confirme");
    }
    return {};
}

// Uses the standard title for the kind, e.g. Error gives "Erro".
data::Button MessageBoxPrompter::message(data::MessageKind kind, const QString& text, data::Buttons buttons)
{
    return titledMessage(kind, title(kind), text, buttons);
}

data::Button MessageBoxPrompter::titledMessage(data::MessageKind kind, const QString& title, const QString& text, data::Buttons buttons)
{
    // Parents the box to the prompter's widget, or to whatever window is active when none was set.
    QMessageBox box(m_parent ? m_parent : QApplication::activeWindow());
    box.setWindowTitle(title);
    QString shown = text;
    // CRLF pairs are replaced first so each becomes one line break; replacing lone '\r' first
    // would turn "a\r\nb" into two breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    box.setText(shown);
    switch (kind) {
    case data::MessageKind::Information: box.setIcon(QMessageBox::Information); break;
    case data::MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case data::MessageKind::Error: box.setIcon(QMessageBox::Critical); break;
    case data::MessageKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    // Pairs each widget with its Button so the clicked widget can be mapped back after exec.
    std::vector<std::pair<QAbstractButton*, data::Button>> made;
    for (const ButtonInfo& info : kButtons) {
        if (!(buttons & static_cast<unsigned>(info.button)))
            continue;
        QPushButton* b = box.addButton(buttonText(info.button), info.role);
        made.emplace_back(b, info.button);
        // Example: Yes|No|Cancel adds Sim, Não and Cancelar in that order, with Sim the default.
        if (made.size() == 1)
            box.setDefaultButton(b);
    }
    // An empty button set still gets an Ok button, so the box can be closed and front() below has
    // an element.
    if (made.empty())
        made.emplace_back(box.addButton(buttonText(data::Button::Ok), QMessageBox::AcceptRole), data::Button::Ok);
    box.exec();
    for (const auto& [widget, button] : made)
        if (box.clickedButton() == widget)
            return button;
    // Closed with Esc or the title bar: the safe answer.
    for (data::Button safe : {data::Button::No, data::Button::Cancel, data::Button::Ok})
        if (buttons & static_cast<unsigned>(safe))
            return safe;
    // When no button was clicked and none of No, Cancel or Ok was requested, the first button
    // added answers; for Yes|Retry that is Yes.
    return made.front().second;
}

// Shows value in an editable line and writes the edited text back only when OK accepts; otherwise
// value is left unchanged and false is returned. A password prompt masks the typing and offers no
// Cancel button.
bool MessageBoxPrompter::input(const QString& caption, const QString& label, QString& value, bool password)
{
    QDialog dialog(m_parent ? m_parent : QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    // Never smaller than what it holds, whatever the window manager's first size.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(new QLabel(label, &dialog));
    auto* edit = new QLineEdit(value, &dialog);
    edit->setObjectName(QStringLiteral("EditChave"));
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(buttonText(data::Button::Ok), QDialogButtonBox::AcceptRole);
    if (!password)
        buttons->addButton(buttonText(data::Button::Cancel), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = edit->text();
    return true;
}

} // namespace ui
