#pragma once

namespace db {

// Timestamps come back as local date-times, and glibc checks /etc/localtime again on every
// conversion to local time unless TZ names the zone: one file-system call for each timestamp
// a query returns. Names the system's zone file in TZ when it is unset, which changes no
// conversion. Call first thing in main, before any other thread runs: it sets the
// environment.
void nameLocalTimeZone();

} // namespace db
