#pragma once

#include <QList>
#include <QString>

namespace db {
class Dataset;
}

namespace records {

// A time of day kept in a timestamp column beside the date column of the same event.
struct TimeOnDay {
    QString time;
    QString day;
    QString fallbackDay = {}; // the day used while `day` is empty (none: left as typed)
};

// Before every post, moves each time onto its event's day, so a time typed alone (which a
// time control stores on the day it already had, or today) keeps the day of its event, as
// the other windows and the calendars read it. Chains the dataset's beforePost hook that
// was there; the dataset owns the hook from then on.
void keepTimesOnTheirDays(db::Dataset& dataset, const QList<TimeOnDay>& pairs);

} // namespace records
