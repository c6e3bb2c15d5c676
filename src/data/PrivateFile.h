#pragma once
// Files that may hold secrets (the SQL trace, config.ini with the database password) are
// readable and writable by their owner only. Free functions; the caller owns the QFile.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace data {

// Opens file for appending, creating it owner-only; an existing file with wider
// permissions is narrowed before anything is written. False when it cannot be opened.
bool openOwnerOnlyForAppend(QFile& file);

// Replaces the file's contents atomically (a reader never sees half a file); the result
// is owner-only whatever the old file's permissions were.
bool writeOwnerOnly(const QString& path, const QByteArray& contents);

} // namespace data
