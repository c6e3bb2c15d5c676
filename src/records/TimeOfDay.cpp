/*
 * Installs a beforePost handler that moves each configured time onto the date held in its day
 * field, then calls the handler that was there before.
 */
#include "TimeOfDay.h"

#include <db/Dataset.h>

#include <QDateTime>

namespace records {

void keepTimesOnTheirDays(db::Dataset& dataset, const QList<TimeOnDay>& pairs)
{
    auto previous = dataset.hooks().beforePost;
    dataset.hooks().beforePost = [pairs, previous](db::Dataset& d) {
        for (const TimeOnDay& p : pairs) {
            // A pair naming a column that the dataset lacks is skipped.
            if (d.fieldIndex(p.time) < 0 || d.fieldIndex(p.day) < 0)
                continue;
            db::Field time = d.field(p.time);
            QString dayField = p.day;
            if (d.field(dayField).isNull() && !p.fallbackDay.isEmpty())
                dayField = p.fallbackDay;
            const QDate date = d.field(dayField).value().toDateTime().date();
            // Nothing changes when the time is null, the day gives no valid date, or both dates
            // already agree. Otherwise a time of 14:30 stored on another date becomes 14:30 on the
            // day's date.
            if (!time.isNull() && date.isValid() && time.asDateTime().date() != date)
                time.setValue(QDateTime(date, time.asDateTime().time()));
        }
        if (previous)
            previous(d);
    };
}

} // namespace records
