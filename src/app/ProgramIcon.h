#pragma once

#include <QIcon>

namespace app {

// The program's own icon (an asset tag), from the program's resources; a value, no owner.
QIcon programIcon();
// Gives every window of the application the program's icon; called once at start-up,
// after the QApplication exists.
void setProgramIcon();

} // namespace app
