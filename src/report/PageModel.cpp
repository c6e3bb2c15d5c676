/*
 * Builds a page's font table and reads its texts back in list order.
 */
#include "PageModel.h"

#include <QStringList>

namespace report {

int Page::fontIndex(const FontStyle& font)
{
    // Linear search, so equal styles share one index and the table holds no duplicates.
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font)
            return static_cast<int>(i);
    fonts.push_back(font);
    return static_cast<int>(fonts.size() - 1);
}

QStringList Page::texts() const
{
    QStringList out;
    for (const Item& it : items)
        if (it.kind == ItemKind::Text)
            out << it.text;
    return out;
}

} // namespace report
