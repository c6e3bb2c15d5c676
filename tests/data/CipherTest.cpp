/*
 * Checks Decifra against the suite's own encipher. Every key and text pair must round-trip, an
 * empty key must leave text unchanged, a stop character must end the text, and the length must
 * count modulo 256. The test also pins rewritePassword's output and the sizes of rewriteKey and
 * keyWord.
 */
#include "support/Cipher.h"

#include <data/Cipher.h>

#include <gtest/gtest.h>

using data::Decifra;

using testsupport::encipher;

TEST(Cipher, DecifraIsTheInverseOfTheSuitesEncipher)
{
    const QString texts[] = {QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QStringLiteral("servidor/3050:C:\\SGBD\\BENSAT.FDB"),
                             QStringLiteral("São João"), QString()};
    const QString keys[] = {QStringLiteral("ab"), QStringLiteral("chave"), QStringLiteral("cofrebs"), QStringLiteral("azulmarco"),
                            QStringLiteral("ZZ")};
    for (const QString& key : keys)
        for (const QString& text : texts)
            EXPECT_EQ(Decifra(encipher(text, key), key), text) << key.toStdString() << " " << text.toStdString();
}

TEST(Cipher, EmptyKeyStopCharacterAndLengthModulo256)
{
    // With no key the text comes back exactly as given, whatever characters it holds.
    EXPECT_EQ(Decifra(QStringLiteral("qualquer ¿ coisa"), QString()), QStringLiteral("qualquer ¿ coisa"));

    const QString key = QStringLiteral("ab"); // stop character: 222 - 97 - 98 = 27
    const QString head = encipher(QStringLiteral("abc"), key);
    // Whatever follows the stop character is dropped, so only the first enciphered word survives.
    EXPECT_EQ(Decifra(head + QChar(27) + encipher(QStringLiteral("abcdef"), key), key), QStringLiteral("abc"));

    const QString plain = QString(300, u'x');
    const QString enciphered = encipher(plain, key);
    // The length is taken modulo 256: 256 characters give an empty result, and 300 give 300 - 256
    // = 44.
    EXPECT_EQ(Decifra(enciphered.left(256), key), QString());
    EXPECT_EQ(Decifra(enciphered, key), plain.left(44));
}

TEST(Cipher, PasswordRewriteForTheNineLetterKey)
{
    EXPECT_EQ(data::cipher::rewriteKey.size(), 9);
    EXPECT_EQ(data::cipher::keyWord.size(), 7);
    // Positions 1, 4 and 12 become x, q and z, and the 23 letters are cut to 19.
    EXPECT_EQ(data::cipher::rewritePassword(QStringLiteral("abcdefghijklmnopqrstuvw")), QStringLiteral("xbcqefghijkzmnopqrs"));
    // A short password keeps the positions it does not reach.
    EXPECT_EQ(data::cipher::rewritePassword(QStringLiteral("abcde")), QStringLiteral("xbcqe"));
    EXPECT_EQ(data::cipher::rewritePassword(QString()), QString());
}
