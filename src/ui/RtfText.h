#pragma once

#include <QString>

namespace ui {

// Formatted memos are stored as RTF, as the suite's other modules write and read them.
// These keep the text: RTF read as plain text (formatting dropped), and plain text written
// as RTF that any RTF reader opens.
QString rtfToPlain(const QString& rtf);
QString plainToRtf(const QString& text);
bool looksLikeRtf(const QString& text);

} // namespace ui
