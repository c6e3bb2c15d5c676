/*
 * Tests for the text helpers of data: digit checks, accent stripping and lowering, zero padding,
 * fixed-width fields, removing and replacing characters, and blank handling. They also cover the
 * period start and end dates taken from a replaceable clock, and MostraMapa, which either opens a
 * map URL built from an address or shows an error. Cases are tables looped under SCOPED_TRACE, and
 * u8 turns UTF-8 literals into QString so non-ASCII inputs stay readable.
 */
#include <data/Clock.h>
#include <data/TextHelpers.h>

#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace data;
using testsupport::ScriptedPrompter;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(TextHelpers, SoNumerosAcceptsOnlyAsciiDigits)
{
    // Only ASCII 0 to 9 count. Empty text, blanks at either end, signs, a decimal point and
    // Arabic-Indic digits are all refused.
    const std::pair<const char*, bool> cases[] = {
        {"0123456789", true}, {"7", true},    {"", false},     {"12a", false}, {" 12", false},
        {"12 ", false},       {"12.5", false}, {"-1", false}, {"+1", false},  {"١٢", false},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SoNumeros(u8(text)), expected);
    }
}

TEST(TextHelpers, AccentRoutines)
{
    struct Case {
        QString (*routine)(const QString&);
        const char* name;
        const char* in;
        const char* out;
    };
    // TiraAcentos maps accented Latin letters to their base letter, ª and º to a and o, and an
    // apostrophe to a blank. Letters outside its table, such as Å, Ý, ÿ and ß, pass through
    // unchanged. MinusculaAcentos lowers only capitals with grave, acute, circumflex or tilde, and
    // Ç. It leaves diaeresis, Ñ and plain ASCII capitals as they are, and also turns an apostrophe
    // into a blank.
    const Case cases[] = {
        {TiraAcentos, "TiraAcentos", "Conceição d'Ávila", "Conceicao d Avila"},
        {TiraAcentos, "TiraAcentos", "ÀÁÂÃÄ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ", "AAAAA C EEEE IIII N OOOOO UUUU"},
        {TiraAcentos, "TiraAcentos", "àáâãä ç èéêë ìíîï ñ òóôõö ùúûü", "aaaaa c eeee iiii n ooooo uuuu"},
        {TiraAcentos, "TiraAcentos", "1ª 2º", "1a 2o"},
        {TiraAcentos, "TiraAcentos", "ÅåÝýÿ€ß-\"", "ÅåÝýÿ€ß-\""},
        {MinusculaAcentos, "MinusculaAcentos", "ÀÁÂÃ Ç ÈÉÊ ÌÍÎ ÒÓÔÕ ÙÚÛ", "àáâã ç èéê ìíî òóôõ ùúû"},
        {MinusculaAcentos, "MinusculaAcentos", "D'ÁVILA", "D áVILA"},
        {MinusculaAcentos, "MinusculaAcentos", "ÄËÏÖÜÑ ABC àé", "ÄËÏÖÜÑ ABC àé"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.in);
        EXPECT_EQ(c.routine(u8(c.in)), u8(c.out));
    }
}

TEST(TextHelpers, ZerosEsquerdaRoundsToOneDecimalThenDropsIt)
{
    struct Case {
        int width;
        double number;
        const char* out;
    };
    // The number is rounded to one decimal and the decimal is then cut off. 12.96 becomes 13.0 and
    // gives "0013", 12.5 stays 12.5 and gives "0012", and 99.99 becomes 100.0 and gives "00100". A
    // wider number is never cut, so 123 at width 2 stays "123".
    const Case cases[] = {
        {3, 7, "007"},    {3, 0, "000"},       {1, 7, "7"},         {0, 7, "7"},
        {2, 123, "123"},  {4, 12.96, "0013"}, {4, 12.5, "0012"},  {4, 12.04, "0012"},
        {5, 99.99, "00100"}, {10, 1234567, "0001234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << ", " << c.number);
        EXPECT_EQ(ZerosEsquerda(c.width, c.number), u8(c.out));
    }
}

TEST(TextHelpers, CompletaEspacosMakesAFixedWidthField)
{
    struct Case {
        const char* in;
        int width;
        const char* out;
    };
    // Short text is padded on the right with blanks and long text is cut to the width. Width
    // counts characters, so "ção" gets two blanks at width 5. A zero or negative width gives empty
    // text.
    const Case cases[] = {
        {"7", 4, "7   "}, {"12345", 4, "1234"}, {"1234", 4, "1234"}, {"", 2, "  "},
        {"ção", 5, "ção  "}, {"ab", 0, ""},     {"ab", -3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << ", " << c.width);
        EXPECT_EQ(CompletaEspacos(u8(c.in), c.width), u8(c.out));
    }
}

TEST(TextHelpers, CharacterAndBlankRoutines)
{
    // Every occurrence of the character is removed; removing all of them gives an empty string.
    EXPECT_EQ(RetiraCaracter(u8("(71) 3333-4444"), u'-'), u8("(71) 33334444"));
    EXPECT_EQ(RetiraCaracter(u8("(71) (3333)"), u'('), u8("71) 3333)"));
    EXPECT_EQ(RetiraCaracter(u8("aaa"), u'a'), QString());
    EXPECT_EQ(RetiraCaracter(u8("ação"), u'ç'), u8("aão"));

    // Only the first pair of blanks shrinks to one: "a  b  c" keeps its second pair, and three
    // blanks become two.
    const std::pair<const char*, const char*> doubles[] = {
        {"a  b  c", "a b  c"}, {"a   b", "a  b"}, {"  ", " "}, {"a b", "a b"}, {"", ""},
    };
    for (const auto& [in, out] : doubles) {
        SCOPED_TRACE(in);
        EXPECT_EQ(TiraEspacoDuplo(u8(in)), u8(out));
    }

    // Only blanks are removed; a tab stays.
    EXPECT_EQ(TiraEspacos(u8(" (71)  3333 4444 ")), u8("(71)33334444"));
    EXPECT_EQ(TiraEspacos(u8("a\tb")), u8("a\tb"));

    struct Swap {
        const char* in;
        QChar character;
        const char* replacement;
        const char* out;
    };
    // Only the first occurrence is replaced. An empty replacement deletes it, and the second ç of
    // "ação ação" is left alone.
    const Swap swaps[] = {
        {"Bensat envia aviso", u' ', "+", "Bensat+envia aviso"},
        {"abc", u' ', "+", "abc"},
        {"a b c", u' ', "", "ab c"},
        {"a b", u' ', " x ", "a x b"}, // a replacement holding the character is not replaced again
        {"ação ação", u'ç', "c", "acão ação"},
    };
    for (const Swap& s : swaps) {
        SCOPED_TRACE(s.in);
        EXPECT_EQ(TrocaCaracter(u8(s.in), s.character, u8(s.replacement)), u8(s.out));
    }
}

namespace {

class Periodo : public testing::Test {
protected:
    // The process-wide clock is reset so later tests read the real one.
    void TearDown() override { Clock::set(nullptr); }

    void today(const QDate& d)
    {
        // The fixed clock is set to the last second of the given day.
        m_clock.set(QDateTime(d, QTime(23, 59, 59)));
        Clock::set(&m_clock);
    }

private:
    FixedClock m_clock{QDateTime()};
};

QDate dmy(const char* text)
{
    // Text that is not dd/MM/yyyy gives an invalid QDate.
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TEST_F(Periodo, ChoicesFromTheClocksToday)
{
    struct Case {
        const char* today;
        int choice;
        const char* start;
        const char* end;
    };
    // The choices are: 0 is today, 1 is yesterday, 2 runs from seven days back through today, 3 is
    // month to date, 4 is the previous whole month, 5 runs from thirty days back through today,
    // and 6 is the next whole month. For example, on 01/03/2024 choice 5 counts back 29 February
    // days plus one to reach 31/01/2024.
    const Case cases[] = {
        // January: the previous month is in the previous year; 2024 is a leap year.
        {"15/01/2024", 0, "15/01/2024", "15/01/2024"},
        {"15/01/2024", 1, "14/01/2024", "14/01/2024"},
        {"15/01/2024", 2, "08/01/2024", "15/01/2024"},
        {"15/01/2024", 3, "01/01/2024", "15/01/2024"},
        {"15/01/2024", 4, "01/12/2023", "31/12/2023"},
        {"15/01/2024", 5, "16/12/2023", "15/01/2024"},
        {"15/01/2024", 6, "01/02/2024", "29/02/2024"},
        {"31/01/2024", 6, "01/02/2024", "29/02/2024"},
        {"01/01/2024", 1, "31/12/2023", "31/12/2023"},
        // December: the next month is in the next year.
        {"31/12/2023", 0, "31/12/2023", "31/12/2023"},
        {"31/12/2023", 1, "30/12/2023", "30/12/2023"},
        {"31/12/2023", 2, "24/12/2023", "31/12/2023"},
        {"31/12/2023", 3, "01/12/2023", "31/12/2023"},
        {"31/12/2023", 4, "01/11/2023", "30/11/2023"},
        {"31/12/2023", 5, "01/12/2023", "31/12/2023"},
        {"31/12/2023", 6, "01/01/2024", "31/01/2024"},
        {"10/11/2023", 6, "01/12/2023", "31/12/2023"},
        // Across February, leap and common years.
        {"01/03/2024", 1, "29/02/2024", "29/02/2024"},
        {"01/03/2024", 2, "23/02/2024", "01/03/2024"},
        {"01/03/2024", 4, "01/02/2024", "29/02/2024"},
        {"01/03/2024", 5, "31/01/2024", "01/03/2024"},
        {"01/03/2023", 4, "01/02/2023", "28/02/2023"},
        {"01/03/2023", 5, "30/01/2023", "01/03/2023"},
        {"15/01/2023", 6, "01/02/2023", "28/02/2023"},
        {"29/02/2024", 5, "30/01/2024", "29/02/2024"},
        // Unknown choices give the zero date.
        {"15/01/2024", 7, "30/12/1899", "30/12/1899"},
        {"15/01/2024", -1, "30/12/1899", "30/12/1899"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.today << " choice " << c.choice);
        today(dmy(c.today));
        EXPECT_EQ(InicioPeriodo(c.choice), dmy(c.start));
        EXPECT_EQ(FimPeriodo(c.choice), dmy(c.end));
        // The explicit-day overloads agree with the clock.
        EXPECT_EQ(InicioPeriodo(c.choice, dmy(c.today)), dmy(c.start));
        EXPECT_EQ(FimPeriodo(c.choice, dmy(c.today)), dmy(c.end));
    }
}

TEST(MostraMapa, OpensTheMapOnlyForCoveredCities)
{
    struct Case {
        const char* city;
        const char* queried; // nullptr: not covered
    };
    // Covered cities are matched after trailing blanks are dropped and the text is upper-cased;
    // the query carries that upper-case form.
    const Case cases[] = {
        {"SALVADOR", "SALVADOR"},
        {"Salvador   ", "SALVADOR"},
        {"candeias", "CANDEIAS"},
        {"Camacari", "CAMACARI"},
        {"Itabuna", "ITABUNA"},
        {"Lauro de Freitas", "LAURO DE FREITAS"},
        {"Simoes Filho", "SIMOES FILHO"},
        {"Feira de Santana ", "FEIRA DE SANTANA"},
        {" Salvador", nullptr}, // only trailing blanks are dropped
        {"Camaçari", nullptr},
        {"Recife", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.city);
        ScriptedPrompter prompter;
        std::vector<QUrl> opened;
        MostraMapa(u8("Rua Chile"), u8(c.city), u8("BA"), prompter, [&](const QUrl& url) { opened.push_back(url); });
        if (!c.queried) {
            EXPECT_TRUE(opened.empty());
            // An uncovered city opens nothing and shows exactly one error message.
            ASSERT_EQ(prompter.shown().size(), 1u);
            EXPECT_EQ(prompter.shown().front().kind, MessageKind::Error);
            EXPECT_EQ(prompter.shown().front().text, u8("Cidade ainda não Disponível"));
            continue;
        }
        EXPECT_TRUE(prompter.shown().empty());
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened.front().path(), u8("/mapas/busca.asp"));
        // The expected query puts uf, cidade and rua in that order, with each value
        // percent-encoded.
        EXPECT_EQ(opened.front().query(QUrl::FullyEncoded), u8("uf=BA&cidade=") + QString::fromLatin1(QUrl::toPercentEncoding(u8(c.queried)))
                                                                + u8("&rua=Rua%20Chile"));
    }
}

TEST(MostraMapa, EscapesEveryValueOfTheQuery)
{
    const QString street = u8("Rua A & B + C #2, nº 5/7 ?x=1 100%");
    ScriptedPrompter prompter;
    QUrl opened;
    // The street carries trailing blanks, which must not reach the query, and the state holds an
    // "&" that must be escaped.
    MostraMapa(street + u8("   "), u8("Lauro de Freitas"), u8("B&A"), prompter, [&](const QUrl& url) { opened = url; });

    ASSERT_TRUE(opened.isValid());
    // The "#" in the street must not start a fragment.
    EXPECT_EQ(opened.fragment(), QString());
    const QString raw = opened.query(QUrl::FullyEncoded);
    EXPECT_FALSE(raw.contains(u'+'));  // a "+" would reach the server as a blank
    EXPECT_FALSE(raw.contains(u' '));
    // Exactly two "&" remain, the separators of three items, so no value's own "&" leaked through.
    EXPECT_EQ(raw.count(u'&'), 2);
    const QUrlQuery query(opened);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<std::pair<QString, QString>>{{u8("uf"), u8("B&A")}, {u8("cidade"), u8("LAURO DE FREITAS")}, {u8("rua"), street}}));
    // "º" is sent as its UTF-8 bytes, %C2%BA, and "+", "#", "?", "=" and "%" are all
    // percent-encoded.
    EXPECT_TRUE(raw.endsWith(u8("&rua=Rua%20A%20%26%20B%20%2B%20C%20%232%2C%20n%C2%BA%205%2F7%20%3Fx%3D1%20100%25")));
}
