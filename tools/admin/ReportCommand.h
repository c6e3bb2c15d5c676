#pragma once

#include "Suite.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace admin {

// `report CLASS --pdf FILE [--xlsx FILE] [--param k=v]... [--user CODE]`: renders a report
// of the catalogue over the databases named by the folder's config.ini, to PDF, to a
// spreadsheet or both (at least one). Returns the exit code; messages go to out and err.
int runReport(const Target& target, const QString& className, const QString& pdf, const QString& xlsx, const QStringList& params,
              const QString& userCode, QTextStream& out, QTextStream& err);

} // namespace admin
