#include "ProgramIcon.h"

#include <QApplication>

// The resources live in a static library: nothing would pull them into the executable unless
// someone asks for them by name.
static void initResources()
{
    Q_INIT_RESOURCE(bensat_app);
}

namespace app {

QIcon programIcon()
{
    initResources();
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/bensatonio/bensatonio-%1.png").arg(size), QSize(size, size));
    return icon;
}

void setProgramIcon()
{
    QApplication::setWindowIcon(programIcon());
}

} // namespace app
