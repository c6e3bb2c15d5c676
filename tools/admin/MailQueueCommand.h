#pragma once

#include "Suite.h"

#include <QString>
#include <QTextStream>

namespace admin {

// `mail-queue [--once] [--list]`: sends the outgoing e-mail queue of the target's main
// database with the e-mail settings of configPath, a pass at a time (with once, a single
// pass; otherwise until SIGINT or SIGTERM), or with list prints number, addressee, subject
// and state of every row. Returns the exit code; messages go to out and err.
int runMailQueue(const Target& target, bool once, bool list, const QString& configPath, QTextStream& out, QTextStream& err);

} // namespace admin
