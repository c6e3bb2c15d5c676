#include "Depreciation.h"

#include <QDateTime>

#include <charconv>
#include <cmath>

namespace reports {

namespace {

using Wide = __int128;

// A double as the decimal mantissa × 10^-scale of its shortest round-trip text, so that
// 120.6 is 1206 × 10^-1 and not the binary neighbour just below it.
struct Decimal {
    Wide mantissa = 0;
    int scale = 0;
};

// Only for finite magnitudes below 1e18, where the fixed text has at most 17 significant
// digits after any leading zeros and the mantissa fits comfortably.
Decimal shortestDecimal(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    Decimal d;
    bool negative = false;
    bool fraction = false;
    for (const char* p = buffer; p != result.ptr; ++p) {
        if (*p == '-')
            negative = true;
        else if (*p == '.')
            fraction = true;
        else {
            d.mantissa = d.mantissa * 10 + (*p - '0');
            if (fraction)
                ++d.scale;
        }
    }
    if (negative)
        d.mantissa = -d.mantissa;
    return d;
}

Wide powerOfTen(int exponent)
{
    Wide p = 1;
    while (exponent-- > 0)
        p *= 10;
    return p;
}

// numerator / denominator (denominator > 0) to the nearest integer, halves to even.
Wide divideHalfEven(Wide numerator, Wide denominator)
{
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder < 0) {
        --quotient;
        remainder += denominator;
    }
    const Wide twice = remainder * 2;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

// Beyond this a stored amount is not money but damage; the arithmetic stays exact below it.
constexpr double kLargest = 1e15;
// Rates so small that no amount below kLargest depreciates a cent a month.
constexpr double kSmallestRate = 1e-12;

} // namespace

Depreciation::Depreciation(int year, int month) : m_year(year), m_month(month)
{
    m_end = QDate(year, month, 1);
    m_end = QDate(year, month, m_end.daysInMonth());
}

QString Depreciation::periodCondition()
{
    return QStringLiteral(" and COMPRA < :DEPOIS_FIM and ((BAIXA >= :FIM) OR (BAIXA IS NULL))");
}

QVariantMap Depreciation::periodParams() const
{
    return {{QStringLiteral("FIM"), QDateTime(m_end, QTime(0, 0))},
            {QStringLiteral("DEPOIS_FIM"), QDateTime(m_end.addDays(1), QTime(0, 0))}};
}

Cents Depreciation::toCents(const QVariant& amount)
{
    if (amount.isNull())
        return 0;
    const double value = amount.toDouble();
    if (!std::isfinite(value) || std::fabs(value) >= kLargest)
        return 0;
    const Decimal d = shortestDecimal(value);
    if (d.scale <= 2)
        return static_cast<Cents>(d.mantissa * powerOfTen(2 - d.scale));
    return static_cast<Cents>(divideHalfEven(d.mantissa, powerOfTen(d.scale - 2)));
}

Cents Depreciation::monthlyCents(Cents depreciable, double annualRate)
{
    if (depreciable <= 0 || !std::isfinite(annualRate) || annualRate < kSmallestRate)
        return 0;
    // Above 1200 % a year one month takes more than the whole amount; the caller finds it
    // fully depreciated either way, and the product stays small.
    if (annualRate > 1200)
        return depreciable + 1;
    const Decimal rate = shortestDecimal(annualRate);
    // rate × 10^-scale / 100 × depreciable / 12
    return static_cast<Cents>(divideHalfEven(rate.mantissa * depreciable, powerOfTen(rate.scale) * 1200));
}

AssetValuation Depreciation::compute(const QVariant& value, const QVariant& residual, const QDate& start, const QVariant& annualRate) const
{
    AssetValuation line;
    line.depreciable = toCents(value) - toCents(residual);
    line.current = line.depreciable;
    if (start.isValid())
        line.months = 12 * (m_year - start.year()) + (m_month - start.month()) + 1;
    // Not started yet, nothing to depreciate, or a group without rate: the asset keeps
    // its whole depreciable amount.
    const Cents monthly = annualRate.isNull() ? 0 : monthlyCents(line.depreciable, annualRate.toDouble());
    if (line.months <= 0 || monthly <= 0)
        return line;
    const Wide accumulated = static_cast<Wide>(line.months) * monthly;
    if (accumulated <= line.depreciable) {
        line.monthly = monthly;
        line.accumulated = static_cast<Cents>(accumulated);
        line.current = line.depreciable - line.accumulated;
    } else {
        line.accumulated = line.depreciable;
        line.current = 0;
    }
    return line;
}

} // namespace reports
