/*
 * Finds a registered report entry by name, ignoring case: the first match, or null.
 */
#include "Registry.h"

namespace report {

const Registry::Entry* Registry::find(const QString& name) const
{
    for (const Entry& e : m_entries)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

} // namespace report
