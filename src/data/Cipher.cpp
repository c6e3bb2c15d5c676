/*
 * Inverts the suite's enciphering of config.ini values one character at a time, and rewrites the
 * deciphered password at three fixed positions when a particular key is in use.
 */
#include "Cipher.h"

namespace data {

namespace cipher {
const QString keyWord = QStringLiteral("cofrebs");
const QString rewriteKey = QStringLiteral("azulmarco");

QString rewritePassword(const QString& password)
{
    static const char16_t letters[3] = {u'x', u'q', u'z'};
    static const int positions[3] = {0, 3, 11};
    // Only positions the password reaches change: a 5-character password gets new first and fourth
    // characters, and its tail is kept.
    QString out = password.left(19);
    for (int i = 0; i < 3; ++i)
        if (positions[i] < out.size())
            out[positions[i]] = QChar(letters[i]);
    return out;
}
} // namespace cipher

QString Decifra(const QString& text, const QString& key)
{
    if (key.isEmpty())
        return text;
    const int length = static_cast<int>(key.size());
    const int k1 = key[0].unicode() & 0xFF;
    const int k2 = key.size() > 1 ? (key[1].unicode() & 0xFF) : 0;
    const char16_t stop = static_cast<char16_t>((222 - k1 - k2) & 0xFFFF);
    // Only the low byte of the text's length counts.
    const int count = static_cast<int>(text.size() % 256);
    QString out;
    for (int j = 1; j <= count; ++j) {
        const char16_t c = text[j - 1].unicode();
        if (c == stop)
            break;
        // Each character keeps only its low byte and is shifted back by an amount that depends on
        // j % 13, so the offsets repeat every 13 characters.
        out += QChar(static_cast<char16_t>(((c & 0xFF) - 16 + length - (j % 13) + k2 - k1) & 0xFFFF));
    }
    return out;
}

} // namespace data
