/*
 * Tests value conversions. Numeric is a fixed-point value whose units are the value times
 * 10^scale; the tests cover its parsing, text, rescaling and rounding. Also covered are day and
 * time units, day-first date text, and number and date display with dot thousands and comma
 * decimals.
 */
#include <db/DbError.h>
#include <db/Values.h>

#include <gtest/gtest.h>

using db::Numeric;

TEST(Values, NumericFromTextRoundsHalfAwayFromZero)
{
    struct Case {
        const char* text;
        int scale;
        qint64 units;
    };
    // Either '.' or ',' is taken as the decimal point, and extra digits round half away from zero.
    // "0.005" at scale 2 is 0.5 units, which becomes 1; "-12,344" is -1234.4, which becomes -1234;
    // " 3.999 " is trimmed and 399.9 becomes 400.
    const Case cases[] = {
        {"1234.5", 2, 123450}, {"1234,56", 2, 123456}, {"0.005", 2, 1},     {"-0.005", 2, -1},
        {"-12,344", 2, -1234}, {"7", 0, 7},            {" 3.999 ", 2, 400}, {",5", 1, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Numeric::fromString(QString::fromUtf8(c.text), c.scale).units, c.units) << c.text;
    for (const char* bad : {"", "abc", "1.2.3", "1e5", "--1", "12a"})
        EXPECT_THROW(Numeric::fromString(QString::fromUtf8(bad), 2), db::UsageError) << bad;
}

TEST(Values, NumericTextAndRescale)
{
    EXPECT_EQ((Numeric{123450, 2}.toString()), QStringLiteral("1234.50"));
    EXPECT_EQ((Numeric{-5, 2}.toString()), QStringLiteral("-0.05"));
    EXPECT_EQ((Numeric{-105, 2}.toString()), QStringLiteral("-1.05"));
    // Rescaling down rounds half away from zero: 12.345 becomes 12.3 and ±12.350 becomes ±12.4.
    // Rescaling up multiplies: 5 at scale 0 is 500 at scale 2.
    EXPECT_EQ((Numeric{12345, 3}.rescaled(1).units), 123);
    EXPECT_EQ((Numeric{12350, 3}.rescaled(1).units), 124);
    EXPECT_EQ((Numeric{-12350, 3}.rescaled(1).units), -124);
    EXPECT_EQ((Numeric{5, 0}.rescaled(2).units), 500);
    // 0.1 + 0.2 is slightly above 0.3 as a double, but it still gives exactly 30 units at scale 2.
    EXPECT_EQ(Numeric::fromDouble(0.1 + 0.2, 2).units, 30);
    // Equality compares values, not representations: 1.50 equals 1.5.
    EXPECT_TRUE((Numeric{150, 2} == Numeric{15, 1}));
}

TEST(Values, FirebirdDayAndTimeUnits)
{
    // Day 0 is 17 Nov 1858. Times count tenths of a millisecond: 01:00:00.005 is 3600 × 10000 + 50
    // = 36000050.
    EXPECT_EQ(db::toIscDate(QDate(1858, 11, 17)), 0);
    EXPECT_EQ(db::toIscDate(QDate(2000, 1, 1)), 51544);
    EXPECT_EQ(db::fromIscDate(51544), QDate(2000, 1, 1));
    EXPECT_EQ(db::toIscTime(QTime(1, 0, 0, 5)), 36000050u);
    EXPECT_EQ(db::fromIscTime(36000050u), QTime(1, 0, 0, 5));
}

TEST(Values, DatesFromTextAreDayFirst)
{
    // Slashed text is read day first, so 03/02 is 3 February. ISO text is accepted as well, and a
    // date that does not exist throws instead of being adjusted.
    EXPECT_EQ(db::variantToDate(QStringLiteral("03/02/2024")), QDate(2024, 2, 3));
    EXPECT_EQ(db::variantToDate(QStringLiteral("2024-02-03")), QDate(2024, 2, 3));
    EXPECT_THROW(db::variantToDate(QStringLiteral("31/02/2024")), db::UsageError);
    EXPECT_THROW(db::variantToInteger(QStringLiteral("12x")), db::UsageError);
}

#include <db/Format.h>

TEST(Values, BrazilianDisplayFormats)
{
    struct Case {
        double value;
        int decimals;
        bool thousands;
        const char* shown;
    };
    // Rounding is half away from zero: -0.005 becomes "-0,01", and 999.995 carries into
    // "1.000,00". Decimals 0 drops the comma altogether, and thousands false drops the dots.
    const Case cases[] = {
        {1234567.891, 2, true, "1.234.567,89"}, {-0.005, 2, true, "-0,01"}, {0.0, 2, true, "0,00"},
        {999.995, 2, true, "1.000,00"},         {1234.5, 0, true, "1.235"},  {1234.5, 1, false, "1234,5"},
        {-1234567.0, 0, true, "-1.234.567"},    {12.0, 4, true, "12,0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::formatNumber(c.value, c.decimals, c.thousands), QString::fromUtf8(c.shown)) << c.value;
    EXPECT_EQ(db::formatDate(QDate(2024, 2, 9)), QStringLiteral("09/02/2024"));
    EXPECT_EQ(db::formatDate(QDate()), QString());
    // formatDateTime leaves out a midnight time and otherwise adds it as hh:mm:ss.
    EXPECT_EQ(db::formatDateTime(QDateTime(QDate(1999, 12, 31), QTime(0, 0))), QStringLiteral("31/12/1999"));
    EXPECT_EQ(db::formatDateTime(QDateTime(QDate(1999, 12, 31), QTime(8, 5, 3))), QStringLiteral("31/12/1999 08:05:03"));
}
