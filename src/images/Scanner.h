#pragma once

#include <data/Prompter.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>


namespace images {

class Chooser;

// A scanning driver seen through what the bank needs of it: whether it loaded, the devices
// it sees, and the first page of one of them. One object per scan; it holds the driver
// until destroyed.
class Scanner {
public:
    struct Page {
        QImage image;  // null on failure
        QString error; // the driver's status text on failure
        bool cancelled = false;
    };
    virtual ~Scanner() = default;
    virtual bool loaded() = 0;
    virtual QStringList devices() = 0;
    virtual Page scan(int device) = 0;
    // Asks a running scan, from any thread, to stop; it then ends cancelled.
    virtual void cancel() {}
};

// How a scan is waited for: the widgets run it off the GUI thread with a way to cancel;
// without one it runs in place.
using ScanRunner = std::function<Scanner::Page(Scanner& scanner, int device)>;

// The platform's scanners through SANE.
std::unique_ptr<Scanner> saneScanner();

// "Scannear": loads the driver, lets the user pick a device when there are several, and
// returns the first page; every failure is told the user and returns nothing (a missing
// driver and a cancelled choice or scan as `problemKind`).
std::optional<QImage> scanPage(Scanner& scanner, Chooser& chooser, data::Prompter& prompter, const ScanRunner& run = {},
                               data::MessageKind problemKind = data::MessageKind::Warning);

} // namespace images
