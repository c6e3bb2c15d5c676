#pragma once

#include <QString>

namespace report {

class PageStore;

// Saving a laid-out document in the formats the preview offers. Each writes beside the
// target and renames on success, so a failure (thrown as std::runtime_error with a
// Portuguese message) leaves no file at that name; an earlier file there is replaced only
// by a complete one. The store is only read (pages are decoded one at a time).

// The pages as drawn.
void savePdf(PageStore& pages, const QString& fileName);
// A worksheet row per printed band that shows text, its texts in columns by their left
// edge; amounts as numbers formatted "#,##0.00", dates as dates.
void saveXlsx(PageStore& pages, const QString& fileName);
// A paragraph per printed band, texts on tab stops at their places, a page break between
// pages; accents as Windows-1252 escapes, anything else as Unicode escapes.
void saveRtf(PageStore& pages, const QString& fileName);

} // namespace report
