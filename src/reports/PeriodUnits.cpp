/*
 * Builds the period and unit conditions and the values they bind, and the header line that
 * describes them.
 */
#include "PeriodUnits.h"

#include <QDateTime>

namespace reports {

QString PeriodUnits::dateCondition(const QString& column)
{
    // Half-open on the day after "Ate": with To 31/01, DEPOIS_DATA2 is 01/02 00:00, so 31/01 23:59
    // still counts.
    return QStringLiteral(" and %1 >= :DATA1 and %1 < :DEPOIS_DATA2").arg(column);
}

QString PeriodUnits::unitCondition(const QString& column)
{
    // Both ends are inclusive; it starts without " and ", so the caller joins it.
    return QStringLiteral("%1 >= :UNIDADE1 and %1 <= :UNIDADE2").arg(column);
}

QVariantMap PeriodUnits::params() const
{
    return {{QStringLiteral("DATA1"), QDateTime(from, QTime(0, 0))},
            {QStringLiteral("DEPOIS_DATA2"), QDateTime(to.addDays(1), QTime(0, 0))},
            {QStringLiteral("UNIDADE1"), unitFrom},
            {QStringLiteral("UNIDADE2"), unitTo}};
}

QString PeriodUnits::headerText() const
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("Data: de %1 até %2    Unidade: de %3 até %4")
        .arg(from.toString(format), to.toString(format))
        .arg(unitFrom)
        .arg(unitTo);
}

} // namespace reports
