/*
 * On Linux, sets TZ to the system zone file when TZ is unset and that file exists. Elsewhere it
 * does nothing.
 */
#include "LocalTime.h"

#include <QFileInfo>
#include <QtGlobal>

#include <ctime>

namespace db {

void nameLocalTimeZone()
{
#ifdef Q_OS_LINUX
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
#endif
}

} // namespace db
