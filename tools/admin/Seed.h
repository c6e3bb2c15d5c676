#pragma once

#include "Suite.h"

namespace admin {

struct SeedResult {
    qint64 assets = 0;
    qint64 maintenance = 0;
};

// Adds count synthetic assets (and one maintenance occurrence for every fourth) to the
// asset database, in server-side batches. Creates a unit, sectors and groups first when
// the lookup tables are empty.
SeedResult seedAssets(const Target& target, qint64 count, const Progress& progress = {});

} // namespace admin
