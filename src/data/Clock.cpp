/*
 * A file-level pointer, starting at a static system clock, selects the clock that current returns;
 * set stores the caller's clock without owning it.
 */
#include "Clock.h"

namespace data {

namespace {

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

const SystemClock systemClock;
const Clock* active = &systemClock;

} // namespace

const Clock& Clock::current()
{
    return *active;
}

void Clock::set(const Clock* clock)
{
    active = clock ? clock : &systemClock;
}

} // namespace data
