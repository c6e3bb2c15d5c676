#pragma once

#include <QString>
#include <QStringList>

namespace images {

// The file, folder and list choices of the image windows, beside the Prompter so tests
// can answer them. Each returns an empty text (or -1) when the user cancels. The caller
// owns the chooser; it must outlive the windows given it.
class Chooser {
public:
    virtual ~Chooser() = default;
    virtual QString openFile(const QString& caption, const QString& filter) = 0;
    virtual QString saveFile(const QString& caption, const QString& proposed) = 0;
    virtual QString folder(const QString& caption) = 0;
    virtual int choose(const QString& caption, const QStringList& items) = 0;
};

// The standard dialogs, parented to the active window (widgets side).
Chooser& dialogChooser();
// The chooser windows take: the dialogs unless a test put another (not owned; nullptr
// restores the dialogs).
Chooser& currentChooser();
void setChooser(Chooser* chooser);

} // namespace images
