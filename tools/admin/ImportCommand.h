#pragma once

#include "Suite.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace admin {

struct ImportRequest {
    QString file;
    bool dryRun = false;
    QStringList maps; // "COLUNA=CAMPO": the file's column (header or number from 1) and the field
    QString existing = QStringLiteral("skip");
    bool createLookups = false;
};

// `import assets FILE ...`: brings the file's assets into the target's asset database, as
// the administrator, printing the counts and writing the error report
// beside the file. Returns the exit code (0 done, 1 the file or database failed, 2 misuse).
int runImport(const Target& target, const ImportRequest& request, QTextStream& out, QTextStream& err);

} // namespace admin
