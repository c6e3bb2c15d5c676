#pragma once

#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// The suite's encipher, as the inverse of Decifra: each character becomes one whose low
// byte deciphers back to it; a low byte equal to the stop character moves to the next 256.
inline QString encipher(const QString& plain, const QString& key)
{
    const int length = static_cast<int>(key.size());
    const int k1 = key[0].unicode() & 0xFF;
    const int k2 = key.size() > 1 ? (key[1].unicode() & 0xFF) : 0;
    const int stop = (222 - k1 - k2) & 0xFFFF;
    QString out;
    for (int j = 1; j <= plain.size(); ++j) {
        const int low = plain[j - 1].unicode() + 16 - length + (j % 13) - k2 + k1;
        EXPECT_TRUE(low >= 0 && low <= 255) << "cannot encipher position " << j;
        out += QChar(static_cast<char16_t>(low == stop ? low + 256 : low));
    }
    return out;
}

} // namespace testsupport
