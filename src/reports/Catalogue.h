#pragma once

#include <QDate>
#include <QString>

#include <report/Registry.h>

namespace reports {

// Every report class of the suite, by name.
const report::Registry& catalogue();

// A date given as text to the admin tool's report parameters: with slashes, read as the date
// fields read it (day first, two-digit years in the program's window); otherwise ISO
// "aaaa-mm-dd"; an invalid date when it is neither. The date is then bound as a date.
QDate criterionDate(const QString& text);

} // namespace reports
