/*
 * Checks the Portuguese titles and button captions of the message-box prompter. It also checks
 * that a modal message shows carriage returns as line breaks, offers one button per requested
 * answer, and returns the one clicked.
 */
#include <ui/MessageBoxPrompter.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MessageBoxPrompter, PortugueseTitlesAndButtonsAndTheChosenAnswer)
{
    EXPECT_EQ(ui::MessageBoxPrompter::title(data::MessageKind::Confirmation), QStringLiteral("Confirme"));
    EXPECT_EQ(ui::MessageBoxPrompter::title(data::MessageKind::Warning), QStringLiteral("Atenção"));
    EXPECT_EQ(ui::MessageBoxPrompter::buttonText(data::Button::NoToAll), QStringLiteral("N&ão para Tudo"));
    EXPECT_EQ(ui::MessageBoxPrompter::buttonText(data::Button::Retry), QStringLiteral("&Repetir"));

    ui::MessageBoxPrompter prompter;
    QStringList seen;
    QString text;
    // message() blocks inside the box's own event loop. The box is therefore read and answered
    // from a zero-delay timer that fires once that loop runs.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        for (QAbstractButton* b : box->buttons())
            seen << b->text();
        // The No button is found by its caption, ampersand included, because the caption carries
        // the keyboard accelerator.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("&Não"))
                b->click();
    });
    const data::Button answer = prompter.message(data::MessageKind::Confirmation, QStringLiteral("Sair?\rAgora"), data::Button::Yes | data::Button::No);
    EXPECT_EQ(answer, data::Button::No);
    EXPECT_EQ(text, QStringLiteral("Sair?\nAgora"));
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"&Não", "&Sim"}));
}
