/*
 * Table-driven tests of EditMask, which parses masks of the form "pattern;flag;blank". They check
 * three things. First, shown text turns into the stored field value plus a completeness flag.
 * Second, stored values turn back into shown text. Third, a mask turns into Qt's input-mask
 * syntax. Each case names its mask and input in the failure message, so one bad row is easy to
 * find.
 */
#include "support/TestDb.h"

#include <ui/EditMask.h>

#include <gtest/gtest.h>

TEST(EditMask, TypedStoredAndShown)
{
    struct Case {
        const char* mask;
        const char* shown;  // what the control shows after typing
        const char* stored; // what goes into the field
        bool complete;
    };
    // Flag 0 stores only the typed characters and flag 1 keeps the literals. Blanks are dropped
    // and mark the value incomplete; for example, "0131_-___" stores "0131" and is incomplete. '>'
    // upper-cases, so "sp" stores "SP", and "\\A" is a literal A.
    const Case cases[] = {
        {"00000-000;0;_", "01310-100", "01310100", true},
        {"00000-000;1;_", "01310-100", "01310-100", true},
        {"00000-000;0;_", "0131_-___", "0131", false},
        {"00.000.000/0000-00;0;_", "47.612.385/0001-01", "47612385000101", true},
        {"!99/99/0000;1;_", "01/02/2024", "01/02/2024", true},
        {"!99/99/0000;1;_", "__/__/____", "", false},
        {"(99) 9999-9999;1;_", "(11) 3333-4444", "(11) 3333-4444", true},
        {"(99) 9999-9999;0; ", "(11) 3333-4444", "1133334444", true},
        {">LL;0;_", "sp", "SP", true},
        {">LL;0;_", "s_", "S", false},
        {"\\A00;1;_", "A12", "A12", true},
        {"000;0;*", "1**", "1", false},
        {"000;0;*", "***", "", false},
    };
    for (const Case& c : cases) {
        const ui::EditMask m = ui::EditMask::parse(QString::fromUtf8(c.mask));
        bool complete = false;
        EXPECT_EQ(m.store(QString::fromUtf8(c.shown), &complete), QString::fromUtf8(c.stored)) << c.mask << " " << c.shown;
        EXPECT_EQ(complete, c.complete) << c.mask << " " << c.shown;
    }
}

TEST(EditMask, StoredValuesAreShownWithTheirLiteralsAndBlanks)
{
    struct Case {
        const char* mask;
        const char* stored;
        const char* shown;
    };
    // Going the other way, a short stored value is padded with the blank character and the
    // literals are put back, as in "0131" shown as "0131_-___".
    const Case cases[] = {
        {"00000-000;0;_", "01310100", "01310-100"},
        {"00000-000;0;_", "0131", "0131_-___"},
        {"00000-000;1;_", "01310-100", "01310-100"},
        {"00.000.000/0000-00;0;_", "47612385000101", "47.612.385/0001-01"},
        {"!99/99/0000;1;_", "", "__/__/____"},
        {"(99) 9999-9999;1; ", "(11) 3333-4444", "(11) 3333-4444"},
        {"\\A00;1;_", "A12", "A12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::EditMask::parse(QString::fromUtf8(c.mask)).display(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.mask;
    // In Qt's syntax the digit roles swap, so 0 becomes 9 and 9 becomes 0, and L becomes A. The
    // blank character follows the semicolon, and the keep flag is dropped.
    EXPECT_EQ(ui::EditMask::parse(QStringLiteral("00.000-000;0;_")).qtInputMask(), QStringLiteral("99.999-999;_"));
    EXPECT_EQ(ui::EditMask::parse(QStringLiteral(">LL;0;_")).qtInputMask(), QStringLiteral(">AA;_"));
    EXPECT_EQ(ui::EditMask::parse(QStringLiteral("\\A99;1;_")).qtInputMask(), QStringLiteral("\\A00;_"));
}
