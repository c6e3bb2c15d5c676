#pragma once

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <QVariant>

namespace db {

enum class FieldType {
    Unknown,
    SmallInt,
    Integer,
    BigInt,
    Numeric, // exact: an integer with a decimal scale
    Float,
    Double,
    Char,
    VarChar,
    Date,
    Time,
    Timestamp,
    TextBlob,
    Blob,
    Boolean,
};

// An exact decimal: units * 10^-scale (scale = number of decimal digits).
struct Numeric {
    qint64 units = 0;
    int scale = 0;

    double toDouble() const;
    // "1234.50" ('.' as separator; the UI formats for display).
    QString toString() const;
    // Rounds half away from zero to the given scale.
    static Numeric fromDouble(double v, int scale);
    // Accepts "1234.5", "-0,25" ("," or "."); throws UsageError on anything else.
    static Numeric fromString(const QString& text, int scale);
    Numeric rescaled(int newScale) const;
    friend bool operator==(const Numeric& a, const Numeric& b);
};

// Description of a result column or a parameter.
struct Column {
    QString name;      // alias (or field name) as the statement returns it
    QString relation;  // table the column comes from, empty for expressions
    QString field;     // column name in that table
    FieldType type = FieldType::Unknown;
    int scale = 0;     // decimal digits of Numeric
    unsigned length = 0; // bytes in the message (chars * bytes per char for text)
    bool nullable = true;
};

// Firebird's day and time units.
int toIscDate(const QDate& d);
QDate fromIscDate(int days);
unsigned toIscTime(const QTime& t);
QTime fromIscTime(unsigned units);

// Converts a bound value to the given column type (throws UsageError when it cannot).
QDate variantToDate(const QVariant& v);
QDateTime variantToDateTime(const QVariant& v);
QTime variantToTime(const QVariant& v);
Numeric variantToNumeric(const QVariant& v, int scale);
qint64 variantToInteger(const QVariant& v);
// The units as they fit a column of that many bytes (2, 4 or 8); a value outside the
// column's range throws UsageError naming it rather than wrapping around into another number.
qint64 fitInteger(qint64 units, int bytes, const QVariant& shown);
// Converts a value to the type a column of that kind holds (NULL stays NULL).
QVariant normalizeValue(const Column& column, const QVariant& v);

bool isTextType(FieldType t);
bool isBlobType(FieldType t);

} // namespace db

Q_DECLARE_METATYPE(db::Numeric)
