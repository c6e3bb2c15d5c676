/*
 * Checks the conversion between RTF and plain text: reading rich-edit output, escaped braces and
 * backslashes, Unicode escapes, input without an RTF header and a truncated document. It also
 * checks that text written as RTF is recognised as RTF and reads back unchanged.
 */
#include "support/TestDb.h"

#include <ui/RtfText.h>

#include <gtest/gtest.h>

TEST(RtfText, ReadsTheTextOfRichEditDocuments)
{
    const std::pair<const char*, const char*> cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
         "\\viewkind4\\uc1\\pard\\f0\\fs20 Troca do \\b compressor\\b0  em 10/02.\\par\r\n\\'c1gua ok\\par\r\n}\r\n",
         "Troca do compressor em 10/02.\nÁgua ok"},
        {"{\\rtf1{\\*\\generator Msftedit;}chaves \\{ e \\} e barra \\\\\\tab fim}", "chaves { e } e barra \\\tfim"},
        {"{\\rtf1\\uc1 S\\u227?o Paulo \\u8364?}", "São Paulo €"},
        {"texto simples, sem RTF", "texto simples, sem RTF"},
        {"{\\rtf1 incompleto \\", "incompleto "},
    };
    for (const auto& [rtf, plain] : cases)
        EXPECT_EQ(ui::rtfToPlain(QString::fromUtf8(rtf)), QString::fromUtf8(plain)) << rtf;
}

TEST(RtfText, WritesRtfThatReadsBack)
{
    // Braces, a backslash, a tab, accented letters, a character outside code page 1252 and the
    // empty string must all survive the round trip.
    for (const char* text : {"Linha 1\nLinha 2 com ç, ã e €", "{chaves} \\ e\ttab", "", "Ω grego"}) {
        const QString rtf = ui::plainToRtf(QString::fromUtf8(text));
        EXPECT_TRUE(ui::looksLikeRtf(rtf));
        EXPECT_EQ(ui::rtfToPlain(rtf), QString::fromUtf8(text)) << text;
    }
}
