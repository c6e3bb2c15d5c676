/*
 * Answers the Chooser's questions with Qt's standard file, folder and list dialogs, parented to
 * the active window. A single static dialog chooser serves by default; setChooser stores an
 * unowned override that currentChooser returns instead until it is reset to nullptr.
 */
#include "Chooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>

namespace images {

namespace {

class DialogChooser : public Chooser {
public:
    QString openFile(const QString& caption, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, {}, filter);
    }
    QString saveFile(const QString& caption, const QString& proposed) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, proposed);
    }
    QString folder(const QString& caption) override
    {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption);
    }
    int choose(const QString& caption, const QStringList& items) override
    {
        bool ok = false;
        // Non-editable list starting at the first item; ok stays false when the user cancels.
        const QString item = QInputDialog::getItem(QApplication::activeWindow(), caption, caption, items, 0, false, &ok);
        // indexOf returns the first match, so duplicate entries all map to the earliest index.
        return ok ? static_cast<int>(items.indexOf(item)) : -1;
    }
};

} // namespace

Chooser& dialogChooser()
{
    static DialogChooser chooser;
    return chooser;
}

namespace {
// Not owned: whoever sets it must keep it alive until it is replaced or cleared.
Chooser* g_chooser = nullptr;
}

Chooser& currentChooser()
{
    return g_chooser ? *g_chooser : dialogChooser();
}

void setChooser(Chooser* chooser)
{
    g_chooser = chooser;
}

} // namespace images
