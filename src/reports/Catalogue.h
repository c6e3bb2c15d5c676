#pragma once

#include <report/Registry.h>

namespace reports {

// Every report class of the suite, by name.
const report::Registry& catalogue();

} // namespace reports
