#pragma once

#include <QDate>
#include <QVariant>
#include <QVariantMap>
#include <QString>
#include <QtGlobal>

namespace reports {

// Amounts in whole cents, so that sums over any number of assets equal the sum of the
// printed lines.
using Cents = qint64;

// What the valuation prints for one asset. Totals are the sums of these fields.
struct AssetValuation {
    int months = 0;        // months elapsed, start month and reference month counted
    Cents depreciable = 0; // value less residual
    Cents monthly = 0;     // "Depr. Mes"
    Cents accumulated = 0; // "Acumulado"
    Cents current = 0;     // "Valor Atual"

    AssetValuation& operator+=(const AssetValuation& o)
    {
        depreciable += o.depreciable;
        monthly += o.monthly;
        accumulated += o.accumulated;
        current += o.current;
        return *this;
    }
};

// Straight-line depreciation of assets at the end of one reference month. A plain value:
// copy it freely; it holds no resources.
class Depreciation {
public:
    // month 1..12; year 1..9999.
    Depreciation(int year, int month);

    // The reference date: the month's real last day (29 February in leap years).
    QDate referenceEnd() const { return m_end; }

    // The statement's condition for the assets held at the end of the month: bought by
    // then and not written off before its last day (one written off on it still counts).
    // Dates and times are compared against bound day boundaries, so a stored time of
    // day does not matter. Bind periodParams() by name.
    static QString periodCondition();
    QVariantMap periodParams() const;

    // One asset. value and residual as stored (null counts as 0), start the date the
    // depreciation starts from, annualRate the group's rate in percent (null when the
    // asset's group has none: nothing depreciates).
    AssetValuation compute(const QVariant& value, const QVariant& residual, const QDate& start, const QVariant& annualRate) const;

    // A stored amount in cents: the shortest decimal that reads back as the double,
    // rounded half to even to two places. Null and non-finite count as 0.
    static Cents toCents(const QVariant& amount);
    // d = rate / 100 × depreciable / 12, exactly from the rate's shortest decimal,
    // rounded half to even to the cent. 0 for no rate, a rate of 0 or less, or nothing
    // to depreciate.
    static Cents monthlyCents(Cents depreciable, double annualRate);

private:
    int m_year;
    int m_month;
    QDate m_end;
};

} // namespace reports
