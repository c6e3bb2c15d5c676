#pragma once

#include <QString>

namespace data {

// Deciphers the credentials and paths kept in config.ini. Values are enciphered by a
// separate tool of the suite; this routine is the exact inverse that tool satisfies.
// An empty key returns the text unchanged.
QString Decifra(const QString& text, const QString& key);

namespace cipher {
// The word that enciphers the key stored in config.ini (key "chave").
extern const QString keyWord;
// With this key the deciphered password is rewritten before use (see rewritePassword).
extern const QString rewriteKey;
// Replaces the 1st, 4th and 12th characters with fixed letters and drops what follows
// the 19th. Positions the password does not reach are left alone.
QString rewritePassword(const QString& password);
} // namespace cipher

} // namespace data
