#pragma once

#include <QUrl>

namespace ui {

// Hands an address (a web page, "mailto:") to whatever the workstation opens it with. Windows
// borrow one; tests put a recorder in place of the system's.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl& url) = 0;
};

// The workstation's own handlers (QDesktopServices); lives as long as the program.
UrlOpener& systemUrlOpener();

} // namespace ui
