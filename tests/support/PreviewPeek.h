#pragma once

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <functional>

namespace testsupport {

// Runs `press` (which opens the report preview and returns once it is closed) and answers
// the page label the preview showed once page 1 was laid out; empty when no preview came up.
// The preview is closed with Esc, as a user does.
inline QString previewShownBy(const std::function<void()>& press)
{
    QString pageLabel;
    QTimer::singleShot(0, [&pageLabel] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == u"PreviewWindow" && top->isVisible()) {
                if (auto* page = top->findChild<QLabel*>(QStringLiteral("w_Pagina"))) {
                    // Still empty after the wait: the caller sees the empty label.
                    if (QTest::qWaitFor([page] { return !page->text().isEmpty(); }, 5000))
                        pageLabel = page->text();
                }
                QTest::keyClick(top, Qt::Key_Escape);
            }
    });
    press();
    return pageLabel;
}

} // namespace testsupport
