#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace report {
struct ReportEnv;
}

namespace reports {

// A small integer key as the reports group by it; null reads as 0.
inline int intKey(const QVariant& v)
{
    return v.isNull() ? 0 : static_cast<int>(v.toLongLong());
}

// Unit descriptions by key (FILIAL), read once per run on the asset database; a plain
// value the caller keeps.
QHash<int, QString> unitNames(report::ReportEnv& env);

} // namespace reports
