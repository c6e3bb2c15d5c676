/*
 * Formats numbers, money, dates and times in Brazilian style without QLocale. Doubles become
 * fixed-point units through Numeric::fromDouble and then go through formatUnits, which writes
 * digits backwards from the end of a stack buffer. Dates and times write two-digit pairs into a
 * string allocated at its final length.
 */
#include "Format.h"

#include "Values.h"

#include <cmath>

namespace db {

namespace {

void twoDigits(QChar*& p, int v)
{
    *p++ = QChar(u'0' + v / 10);
    *p++ = QChar(u'0' + v % 10);
}

} // namespace

QString formatUnits(qint64 units, int scale, int decimals, bool thousands)
{
    const Numeric n = Numeric{units, scale}.rescaled(decimals);
    const bool negative = n.units < 0;
    // The negation is done as unsigned, so the most negative qint64 still gets its true magnitude
    // instead of overflowing.
    quint64 u = negative ? 0 - static_cast<quint64>(n.units) : static_cast<quint64>(n.units);
    char buf[48];
    char* end = buf + sizeof buf;
    char* p = end;
    // Example: units 123456789 with scale 2 and decimals 2 writes "89", then ",", then 1234567
    // with a dot before every third digit, giving "1.234.567,89".
    for (int i = 0; i < decimals; ++i) {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    }
    if (decimals > 0)
        *--p = ',';
    int digits = 0;
    // The do-while writes at least one digit, so a value below one shows as "0,50" rather than
    // ",50".
    do {
        if (thousands && digits && digits % 3 == 0)
            *--p = '.';
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
        ++digits;
    } while (u);
    if (negative)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

QString formatNumber(double value, int decimals, bool thousands)
{
    // NaN, infinity and magnitudes of 9e15 or more skip the conversion to units. QString::number
    // writes them without thousands separators, and the decimal point is turned into a comma.
    if (!std::isfinite(value) || std::fabs(value) >= 9e15)
        return QString::number(value, 'f', decimals).replace(u'.', u',');
    return formatUnits(Numeric::fromDouble(value, decimals).units, decimals, decimals, thousands);
}

QString formatFloat(double value, int scale, int decimals, bool thousands)
{
    if (decimals < 0)
        decimals = scale > 0 ? scale : (std::isfinite(value) && value == std::trunc(value)) ? 0 : 2;
    return formatNumber(value, decimals, thousands);
}

QString formatCurrency(double value)
{
    const QString amount = formatNumber(std::fabs(value), 2, true);
    // The sign goes before "R$". A negative amount that rounds to "0,00" shows without it.
    return (value < 0 && amount != u"0,00" ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + amount;
}

QString formatDate(const QDate& d)
{
    if (!d.isValid())
        return {};
    QString s(10, Qt::Uninitialized);
    QChar* p = s.data();
    twoDigits(p, d.day());
    *p++ = u'/';
    twoDigits(p, d.month());
    *p++ = u'/';
    const int y = d.year();
    // The year is written as four digits in two pairs: the hundreds, then the last two digits,
    // each padded with a zero.
    twoDigits(p, (y / 100) % 100);
    twoDigits(p, y % 100);
    return s;
}

QString formatTime(const QTime& t)
{
    if (!t.isValid())
        return {};
    QString s(8, Qt::Uninitialized);
    QChar* p = s.data();
    twoDigits(p, t.hour());
    *p++ = u':';
    twoDigits(p, t.minute());
    *p++ = u':';
    twoDigits(p, t.second());
    return s;
}

QString formatDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    // A time of exactly midnight shows as the date alone.
    if (dt.time() == QTime(0, 0))
        return formatDate(dt.date());
    return formatDate(dt.date()) + u' ' + formatTime(dt.time());
}

} // namespace db
