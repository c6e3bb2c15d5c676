// Feeds arbitrary bytes, read both as UTF-8 and as Latin-1, to the field validators and
// text helpers. Besides the sanitizers' findings, a broken invariant traps.

#include <data/Clock.h>
#include <data/Prompter.h>
#include <data/TextHelpers.h>
#include <data/Validators.h>

#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Chooses the first button of every message and cancels every input box.
class AnsweringPrompter : public data::Prompter {
public:
    // Returns the lowest bit set in buttons as a Button. The unsigned bit shifts out to 0 after
    // the top bit, which ends the loop, and an empty set gives None.
    data::Button message(data::MessageKind, const QString&, data::Buttons buttons) override
    {
        for (unsigned bit = 1; bit != 0; bit <<= 1) {
            if (buttons & bit)
                return static_cast<data::Button>(bit);
        }
        return data::Button::None;
    }
    // Returning false cancels the input box.
    bool input(const QString&, const QString&, QString&, bool) override { return false; }
};

// Traps on a broken invariant so the fuzzer records the input as a crash.
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A ConversionError is an allowed outcome, but its message must begin with a single quote.
template <typename F>
void allowingConversionError(F&& f)
{
    try {
        f();
    } catch (const data::ConversionError& e) {
        check(e.what()[0] == '\'');
    }
}

// Drops trailing characters at or below a space, which gives the street text expected in the map
// query.
QString trimmedRight(QString text)
{
    while (!text.isEmpty() && text.back().unicode() <= u' ')
        text.chop(1);
    return text;
}

// Splits the input into a two-character state code and the rest. Its first character, or a space
// when the input is empty, is the character removed or replaced below.
void exercise(const QString& text, const uint8_t* bytes, size_t size)
{
    AnsweringPrompter prompter;
    const QString uf = text.left(2);
    const QString rest = text.mid(2);
    const QChar first = text.isEmpty() ? QChar(u' ') : text.front();

    // An accepted e-mail has exactly one '@' and at least one '.'.
    if (data::ValidaEmail(text, prompter))
        check(text.count(u'@') == 1 && text.contains(u'.'));

    allowingConversionError([&] {
        // An accepted postcode is all digits and at least 8 long.
        if (data::ValidaCEP(rest, uf, prompter))
            check(data::SoNumeros(rest) && rest.size() >= 8);
    });
    allowingConversionError([&] { data::ValidaCEP(text, QStringLiteral("BA"), prompter); });
    allowingConversionError([&] {
        if (data::ValidaCPF(text))
            check(text.size() == 11 && data::SoNumeros(text));
    });
    allowingConversionError([&] {
        if (data::ValidaCNPJ(text))
            check(text.size() == 14 && data::SoNumeros(text));
    });

    data::SoNumeros(text);
    // Removing accents and lower-casing both map each character to one character, so the length
    // never changes.
    check(data::TiraAcentos(text).size() == text.size());
    check(data::MinusculaAcentos(text).size() == text.size());
    check(!data::TiraEspacos(text).contains(u' '));
    // RetiraCaracter removes every occurrence, not just the first.
    check(!data::RetiraCaracter(rest, first).contains(first));
    const QString once = data::TiraEspacoDuplo(text);
    // Exactly one character goes whenever a double space occurs, so "a   b" (5) must become 4
    // characters.
    check(once.size() == text.size() - (text.contains(QStringLiteral("  ")) ? 1 : 0));
    const QString replacement = text.mid(1, 3);
    // The expected length counts a single replacement however many times first occurs in rest. For
    // "xax" with "ab", that is 3 + 1 = 4.
    check(data::TrocaCaracter(rest, first, replacement).size()
          == rest.size() + (rest.contains(first) ? replacement.size() - 1 : 0));

    // The first byte, read as signed, gives a width from -128 to 127. A negative width must give
    // empty padding.
    const int width = size > 0 ? static_cast<int8_t>(bytes[0]) : 0;
    check(data::CompletaEspacos(text, width).size() == std::max(width, 0));
    double number = 0;
    // Up to eight following bytes become the double, so NaN, infinities and subnormals are all
    // possible.
    if (size > 1)
        std::memcpy(&number, bytes + 1, std::min(size - 1, sizeof number));
    check(data::ZerosEsquerda(width, number).size() >= width);

    // An int16 offset keeps the day within ±32767 days of 1 Jan 2000, inside QDate's range.
    const int choice = size > 9 ? static_cast<int8_t>(bytes[9]) : 0;
    int16_t offset = 0;
    if (size > 11)
        std::memcpy(&offset, bytes + 10, sizeof offset);
    const QDate day = QDate(2000, 1, 1).addDays(offset);
    const QDate start = data::InicioPeriodo(choice, day);
    const QDate end = data::FimPeriodo(choice, day);
    check(start.isValid() && end.isValid() && start <= end);
    // With the fixed clock installed, the overloads without a date must use day as today and give
    // the same period. The clock is cleared before the next call.
    data::FixedClock clock(QDateTime(day, QTime(12, 0)));
    data::Clock::set(&clock);
    check(data::InicioPeriodo(choice) == start && data::FimPeriodo(choice) == end);
    data::Clock::set(nullptr);

    // The opener ignores this URL; the call only has to run on arbitrary arguments.
    data::MostraMapa(rest, text, uf, prompter, [](const QUrl&) {});
    bool opened = false;
    // The raw query is checked rather than QUrlQuery's decoding, which leaves Unicode
    // noncharacters encoded.
    data::MostraMapa(text, QStringLiteral("Salvador"), uf, prompter, [&](const QUrl& url) {
        opened = true;
        check(url.isValid() && url.fragment().isNull());
        // Spaces must be percent-encoded rather than written as '+', and no fragment may be added.
        // The query must have three items in order: uf, then one more, then rua. uf decodes to the
        // two-character code, and rua decodes to the input with its trailing blanks trimmed.
        const QByteArray raw = url.query(QUrl::FullyEncoded).toLatin1();
        check(!raw.contains('+') && !raw.contains(' ') && !raw.contains('#'));
        const QList<QByteArray> items = raw.split('&');
        check(items.size() == 3 && items[0].startsWith("uf=") && items[2].startsWith("rua="));
        check(QByteArray::fromPercentEncoding(items[0].mid(3)) == uf.toUtf8());
        check(QByteArray::fromPercentEncoding(items[2].mid(4)) == trimmedRight(text).toUtf8());
    });
    // The map must open for every input, even an empty street.
    check(opened);
}

} // namespace

// Each input runs twice. As Latin-1 every byte becomes one character, while UTF-8 decoding may
// replace invalid bytes and change the length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* chars = reinterpret_cast<const char*>(data);
    const auto length = static_cast<qsizetype>(size);
    exercise(QString::fromUtf8(chars, length), data, size);
    exercise(QString::fromLatin1(chars, length), data, size);
    return 0;
}
