#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace data {

class TSGBD;

// Values of the whole process, set at start-up and read by logs and windows.
struct ProcessValues {
    QString localAddress; // the workstation's address, for the login log and audit rows
    QString versionText;  // "Bensat-" + the program's version
    // Module parameters from EMPRESACONFIG, in the order read.
    std::vector<std::pair<QString, QString>> moduleParameters{{QStringLiteral("NUMEROTOTALVETOR"), QStringLiteral("1")}};

    static const QString systemName; // "bensatonio"
};

ProcessValues& processValues();

// The first IPv4 address of an interface that is up and not loopback ("127.0.0.1" if none).
QString workstationAddress();

// The user's data folder: where the built-in default databases live.
QString defaultDataDir();

// Replaces the module parameters with this system's rows of EMPRESACONFIG (when any).
void loadModuleParameters(TSGBD& sgbd, ProcessValues& values);

// Portuguese day and month names, Sunday and January first.
const QStringList& shortDayNames();
const QStringList& longDayNames();
const QStringList& shortMonthNames();
const QStringList& longMonthNames();

// A two-digit year in the 100-year window that starts 90 years before the current year.
int expandTwoDigitYear(int twoDigits, int currentYear);

} // namespace data
