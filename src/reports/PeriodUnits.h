#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace report {
class Element;
}

namespace reports {

// The criteria of the acquisitions and write-offs listings: a period of whole days and a
// range of unit keys. A plain value.
struct PeriodUnits {
    QDate from, to;
    int unitFrom = 0, unitTo = 0;

    // The statement's condition on `column` for the period: from the first moment of
    // "De" up to the end of "Ate", so a time of day on the last day still counts. Bind
    // params() by name.
    static QString dateCondition(const QString& column);
    // The unit condition on `column`.
    static QString unitCondition(const QString& column);
    QVariantMap params() const;
    // "Data: de dd/mm/aaaa até dd/mm/aaaa    Unidade: de n até m", the header's labels.
    QString headerText() const;
};

} // namespace reports
