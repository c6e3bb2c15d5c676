/*
 * Converts values between the forms the database layer works with: exact decimals held as a scaled
 * 64-bit integer, day and tenth-of-millisecond counts for dates and times, and loosely typed
 * QVariants passed in by callers. Each variantTo* helper accepts a few source types and throws
 * UsageError on anything it cannot read. normalizeValue picks one of these helpers by column type,
 * so a bound value ends up in the form its column holds. All scaling goes through pow10, which
 * clamps its exponent to 0..18.
 */
#include "Values.h"

#include "DbError.h"

#include <cmath>
#include <limits>

namespace db {

namespace {

// Powers of ten from 10^0 to 10^18, the largest that fits in a qint64.
constexpr qint64 kPow10[] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL,
                             100000000LL, 1000000000LL, 10000000000LL, 100000000000LL,
                             1000000000000LL, 10000000000000LL, 100000000000000LL,
                             1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
                             1000000000000000000LL};

qint64 pow10(int n)
{
    // The exponent is clamped into the table, so a negative scale acts as 0 (factor 1) and
    // anything above 18 acts as 18.
    return kPow10[qBound(0, n, 18)];
}

// Julian day number that the date units count from: that day maps to 0 and each later day maps to
// one more.
const qint64 kIscDateBase = QDate(1858, 11, 17).toJulianDay();

} // namespace

double Numeric::toDouble() const
{
    // The division is done in floating point, so 12345 at scale 2 gives 123.45 only to double
    // precision.
    return static_cast<double>(units) / static_cast<double>(pow10(scale));
}

QString Numeric::toString() const
{
    if (scale <= 0)
        return QString::number(units);
    const qint64 p = pow10(scale);
    // Integer division truncates toward zero and % keeps the sign of units, so the fraction's sign
    // is dropped here.
    const qint64 whole = units / p;
    const qint64 frac = std::llabs(units % p);
    // A negative value above -1 has whole 0, which would lose its sign, so "-0" is written out:
    // units -5 at scale 2 give "-0" and then ".05".
    QString s = (units < 0 && whole == 0) ? QStringLiteral("-0") : QString::number(whole);
    // The fraction is padded on the left to scale digits, so units 1005 at scale 3 print as
    // "1.005" and not "1.5".
    return s + u'.' + QString::number(frac).rightJustified(scale, u'0');
}

Numeric Numeric::fromDouble(double v, int scale)
{
    // llround breaks ties away from zero: -0.125 at scale 2 scales to -12.5 and becomes -13.
    return {static_cast<qint64>(std::llround(v * static_cast<double>(pow10(scale)))), scale};
}

Numeric Numeric::fromString(const QString& text, int scale)
{
    // A comma is turned into a dot, so "-0,25" and "-0.25" read the same; a leading sign is
    // removed here and applied at the end.
    QString t = text.trimmed();
    t.replace(u',', u'.');
    const bool negative = t.startsWith(u'-');
    if (negative || t.startsWith(u'+'))
        t.remove(0, 1);
    const qsizetype dot = t.indexOf(u'.');
    QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    // At least one digit group must be present and the whole part may have at most 18 characters;
    // "", ".", "1a" and non-ASCII digits all throw.
    bool ok = !(whole.isEmpty() && frac.isEmpty()) && whole.size() <= 18;
    for (QChar c : whole + frac)
        ok = ok && c.isDigit() && c.unicode() < 128;
    if (!ok)
        throw UsageError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
    // Round half away from zero on the first dropped digit.
    const bool roundUp = frac.size() > scale && frac[scale] >= u'5';
    // Only the first dropped digit decides the rounding. For "-0,256" at scale 2: whole is "0",
    // frac is "256", the digit 6 sets roundUp, frac becomes "25", units go from 25 to 26, and -26
    // is returned. A short fraction is padded, so "1.5" gives 150.
    frac = frac.left(scale).leftJustified(scale, u'0');
    // At scale 0 frac is empty and is skipped. The sign is applied after the increment, so
    // rounding always moves away from zero.
    qint64 units = whole.toLongLong() * pow10(scale) + (scale > 0 ? frac.toLongLong() : 0);
    if (roundUp)
        ++units;
    return {negative ? -units : units, scale};
}

Numeric Numeric::rescaled(int newScale) const
{
    if (newScale == scale)
        return *this;
    if (newScale > scale)
        return {units * pow10(newScale - scale), newScale};
    const qint64 p = pow10(scale - newScale);
    const qint64 q = units / p;
    const qint64 r = units % p;
    // Rounds half away from zero: 1235 from scale 3 to scale 2 has q 123, r 5 and p 10; since 5*2
    // >= 10 the result is 124. For -1235 the result is -124.
    const qint64 rounded = q + (std::llabs(r) * 2 >= p ? (units < 0 ? -1 : 1) : 0);
    return {rounded, newScale};
}

bool operator==(const Numeric& a, const Numeric& b)
{
    // Both sides are compared at the larger scale, so (15, 1) equals (150, 2); rescaling upward
    // never rounds.
    const int s = qMax(a.scale, b.scale);
    return a.rescaled(s).units == b.rescaled(s).units;
}

int toIscDate(const QDate& d)
{
    return static_cast<int>(d.toJulianDay() - kIscDateBase);
}

QDate fromIscDate(int days)
{
    return QDate::fromJulianDay(kIscDateBase + days);
}

unsigned toIscTime(const QTime& t)
{
    // Tenths of a millisecond since midnight: 00:00:01 is 1000 ms, which is 10000 units.
    return static_cast<unsigned>(t.msecsSinceStartOfDay()) * 10u;
}

QTime fromIscTime(unsigned units)
{
    // Any remainder below a whole millisecond is dropped.
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(units / 10u));
}

QDate variantToDate(const QVariant& v)
{
    // A QDateTime gives its date part; a string is tried as ISO and then as dd/MM/yyyy. Any other
    // type, or a string matching neither format, throws.
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        QDate d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
        if (d.isValid())
            return d;
        break;
    }
    default:
        break;
    }
    throw UsageError(QStringLiteral("'%1' não é uma data válida").arg(v.toString()));
}

QDateTime variantToDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        // Tried in order: ISO with optional milliseconds, then dd/MM/yyyy HH:mm:ss, then a bare
        // dd/MM/yyyy date at midnight. If none of them parses, the call throws.
        QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(s, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        if (dt.isValid())
            return dt;
        break;
    }
    default:
        break;
    }
    throw UsageError(QStringLiteral("'%1' não é uma data/hora válida").arg(v.toString()));
}

QTime variantToTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QTime:
        return v.toTime();
    case QMetaType::QDateTime:
        return v.toDateTime().time();
    case QMetaType::QString: {
        QTime t = QTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
        if (t.isValid())
            return t;
        break;
    }
    default:
        break;
    }
    throw UsageError(QStringLiteral("'%1' não é uma hora válida").arg(v.toString()));
}

Numeric variantToNumeric(const QVariant& v, int scale)
{
    // A value that already holds a Numeric is only rescaled and never passes through double.
    if (v.canConvert<Numeric>() && v.typeId() == qMetaTypeId<Numeric>())
        return v.value<Numeric>().rescaled(scale);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        // Integers start at scale 0 and rescale upward exactly, so 7 at scale 2 becomes 700.
        return Numeric{v.toLongLong(), 0}.rescaled(scale);
    case QMetaType::Double:
    case QMetaType::Float:
        return Numeric::fromDouble(v.toDouble(), scale);
    case QMetaType::Bool:
        return Numeric{v.toBool() ? 1 : 0, 0}.rescaled(scale);
    default:
        // Anything else, strings included, is parsed by fromString, which throws on text it cannot
        // read.
        return Numeric::fromString(v.toString(), scale);
    }
}

bool isTextType(FieldType t)
{
    return t == FieldType::Char || t == FieldType::VarChar;
}

bool isBlobType(FieldType t)
{
    return t == FieldType::TextBlob || t == FieldType::Blob;
}

} // namespace db

namespace db {

// Doubles are rounded with qRound64 and a Numeric rounds half away from zero at scale 0.
// Everything else is read as trimmed base-10 text, so "1.5" throws.
qint64 variantToInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return qRound64(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        break;
    }
    if (v.typeId() == qMetaTypeId<Numeric>())
        return v.value<Numeric>().rescaled(0).units;
    bool ok = false;
    const qint64 r = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("'%1' não é um número inteiro válido").arg(v.toString()));
    return r;
}

qint64 fitInteger(qint64 units, int bytes, const QVariant& shown)
{
    // Only 2 and 4 bytes get narrower bounds; any other byte count gets the full qint64 range. For
    // example, 40000 throws for 2 bytes.
    const qint64 max = bytes == 2 ? 32767 : bytes == 4 ? 2147483647LL : std::numeric_limits<qint64>::max();
    const qint64 min = bytes == 2 ? -32768 : bytes == 4 ? -2147483648LL : std::numeric_limits<qint64>::min();
    if (units < min || units > max)
        throw UsageError(QStringLiteral("'%1' está fora do intervalo permitido (%2 a %3)")
                             .arg(shown.toString(), QString::number(min), QString::number(max)));
    return units;
}

QVariant normalizeValue(const Column& c, const QVariant& v)
{
    // NULL stays NULL whatever the column type.
    if (v.isNull())
        return {};
    switch (c.type) {
    case FieldType::SmallInt:
        return static_cast<int>(fitInteger(variantToInteger(v), 2, v));
    case FieldType::Integer:
        return static_cast<int>(fitInteger(variantToInteger(v), 4, v));
    case FieldType::BigInt:
        return static_cast<qlonglong>(variantToInteger(v));
    case FieldType::Numeric:
        return variantToNumeric(v, c.scale).toDouble();
    case FieldType::Float:
    case FieldType::Double: {
        // Doubles and 32- and 64-bit integers pass straight through. Other values, such as the
        // string "1,5", are read as a Numeric at scale 9, so they are rounded to nine decimals.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            return v.toDouble();
        return variantToNumeric(v, 9).toDouble();
    }
    case FieldType::Char:
    case FieldType::VarChar:
    case FieldType::TextBlob:
        return v.toString();
    case FieldType::Date:
        return variantToDate(v);
    case FieldType::Time:
        return variantToTime(v);
    case FieldType::Timestamp:
        return variantToDateTime(v);
    case FieldType::Blob:
        return v.toByteArray();
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Unknown:
        break;
    }
    return v;
}

} // namespace db
