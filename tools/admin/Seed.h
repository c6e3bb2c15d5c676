#pragma once

#include "Suite.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace admin {

struct SeedResult {
    qint64 assets = 0;
    qint64 maintenance = 0;
};

// Adds count synthetic assets (and one maintenance occurrence for every fourth) to the
// asset database, in server-side batches. Creates a unit, sectors, groups and sub-groups
// first when those tables are empty, and tops the warehouse registry up to 200 suppliers.
// Assets take a sub-group of their group, a supplier (one in 17 has none), a tag date,
// second and third tags on some, and one in 13 is written off (at 09:00 of some day).
SeedResult seedAssets(const Target& target, qint64 count, const Progress& progress = {});

// Adds count synthetic users to the main database, each with a right on every registered
// program, and tops the profiles up to 20 (each with every program). Returns the users added.
qint64 seedUsers(const Target& target, qint64 count, const Progress& progress = {});

// Adds count synthetic agenda calls spread over the 1,095 days before today, in server-side
// batches: one or two participants each, up to two assets, a note on every fifth, statuses,
// priorities, sectors, service classes and requesters (users of the main database) taken in
// turn. Creates a few professionals and classes when there are none. Returns the calls added.
qint64 seedAgenda(const Target& target, qint64 count, const Progress& progress = {});

// The bytes the image seed stores: JPEG pictures of twelve sizes (wide and tall, 160 x 120 to
// 1280 x 960) and two one-page PDF files, with their type codes.
struct SampleItem {
    QByteArray bytes;
    QString code; // "JPG" or "PDF"
};
std::vector<SampleItem> sampleItems();

// Adds count items of the image bank to the images database for the owner key (IMAGENS.TIPO,
// 1 to 30 characters, else std::invalid_argument): the sample pictures in turn, one in 25 a
// PDF, named "FOTO 000001" or "DOCUMENTO 000025" by their place in the run, dated over the two
// years before today. The first fifty are sent from here; the server copies the rest from
// them in batches of 2,000. Returns the items added.
qint64 seedImages(const Target& target, qint64 count, const QString& owner, const Progress& progress = {});

} // namespace admin
