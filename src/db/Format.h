#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace db {

// Brazilian display formats, written by hand because grids format thousands of cells
// (QLocale and format strings cost several times more).

// 1234567.891 -> "1.234.567,89" (decimals 2), rounding half away from zero.
QString formatNumber(double value, int decimals, bool thousands = true);
// An exact decimal given as units * 10^-scale.
QString formatUnits(qint64 units, int scale, int decimals, bool thousands = true);
// A floating-point column's value. Stated decimals win; a column declared with a scale
// (dialect 1 keeps NUMERIC(15,2) as a double) shows that scale; a plain DOUBLE PRECISION
// often holds a whole code (an asset's number), so a whole value shows as an integer and
// any other value with two decimals.
QString formatFloat(double value, int scale, int decimals, bool thousands = true);
QString formatDate(const QDate& d);          // dd/mm/yyyy
QString formatTime(const QTime& t);          // hh:mm:ss
QString formatDateTime(const QDateTime& dt); // dd/mm/yyyy, with " hh:mm:ss" unless midnight
// The workstation's currency: "R$ 1.234,56", "-R$ 1,50".
QString formatCurrency(double value);

} // namespace db
