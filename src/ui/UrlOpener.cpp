/*
 * Provides the UrlOpener that hands each address to QDesktopServices::openUrl, as one
 * function-local static instance.
 */
#include "UrlOpener.h"

#include <QDesktopServices>

namespace ui {

namespace {

class SystemUrlOpener : public UrlOpener {
public:
    void open(const QUrl& url) override { QDesktopServices::openUrl(url); }
};

} // namespace

UrlOpener& systemUrlOpener()
{
    static SystemUrlOpener opener;
    return opener;
}

} // namespace ui
