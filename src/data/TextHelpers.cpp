/*
 * Text and date helpers: character mapping, padding and trimming, digit checks, report period
 * bounds, and building the address of the street-map page. The period bounds take a day or read
 * the clock. MostraMapa checks the city against a fixed list, then hands the encoded address to
 * the caller's open function.
 */
#include "TextHelpers.h"

#include "Clock.h"
#include "Prompter.h"

namespace data {

namespace {

// Replaces each character found in from by the one at the same place in to.
QString translate(const QString& text, QStringView from, QStringView to)
{
    QString out = text;
    // Characters not found in from are kept. The two strings are paired by position, so index i of
    // from maps to index i of to.
    for (QChar& c : out) {
        const qsizetype at = from.indexOf(c);
        if (at >= 0)
            c = to.at(at);
    }
    return out;
}

// As the platform's right trim: blanks and control characters.
QString trimmedRight(const QString& text)
{
    qsizetype end = text.size();
    // Anything at or below code 32 counts as blank, so tabs and newlines at the end are also
    // dropped.
    while (end > 0 && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.left(end);
}

// Day 0 of the suite's date values: what an unknown period choice has always produced.
const QDate zeroDate(1899, 12, 30);

} // namespace

bool SoNumeros(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Only ASCII 0-9 pass. Digits of other scripts, signs and blanks are refused.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString TiraAcentos(const QString& text)
{
    return translate(text, u"'ªºÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜàáâãäçèéêëìíîïñòóôõöùúûü",
                     u" aoAAAAACEEEEIIIINOOOOOUUUUaaaaaceeeeiiiinooooouuuu");
}

QString MinusculaAcentos(const QString& text)
{
    return translate(text, u"'ÀÁÂÃÇÈÉÊÌÍÎÒÓÔÕÙÚÛ", u" àáâãçèéêìíîòóôõùúû");
}

QString ZerosEsquerda(int width, double number)
{
    // Rounds to one decimal, then drops ".d": 2.96 becomes "3.0", then "3"; with width 3 the
    // result is "003".
    QString text = QString::number(number, 'f', 1);
    text.chop(2);
    if (text.size() < width)
        text.prepend(QString(width - text.size(), u'0'));
    return text;
}

QString CompletaEspacos(const QString& text, int width)
{
    // Example: "ab" with width 4 gives "ab  ", "abcdef" gives "abcd", and a width of 0 or less
    // gives an empty text.
    if (width <= 0)
        return {};
    return text.left(width).leftJustified(width, u' ');
}

QString RetiraCaracter(const QString& text, QChar character)
{
    QString out = text;
    out.remove(character);
    return out;
}

QString TiraEspacoDuplo(const QString& text)
{
    QString out = text;
    // "a   b", with three blanks, becomes "a  b". A single call does not collapse every run.
    const qsizetype at = out.indexOf(QStringLiteral("  "));
    if (at >= 0)
        out.remove(at, 1);
    return out;
}

QString TrocaCaracter(const QString& text, QChar character, const QString& replacement)
{
    QString out = text;
    const qsizetype at = out.indexOf(character);
    // A replacement longer than one character shifts the rest of the text to the right.
    if (at >= 0)
        out.replace(at, 1, replacement);
    return out;
}

QString TiraEspacos(const QString& text)
{
    return RetiraCaracter(text, u' ');
}

QDate InicioPeriodo(int choice, const QDate& today)
{
    // Months are measured from the first day of today's month, so the month-based choices do not
    // depend on the day of the month.
    const QDate monthStart(today.year(), today.month(), 1);
    switch (choice) {
    case 0: return today;
    case 1: return today.addDays(-1);
    case 2: return today.addDays(-7);
    case 3: return monthStart;
    // On 15/03, choice 4 starts at 01/02.
    case 4: return monthStart.addMonths(-1);
    case 5: return today.addDays(-30);
    case 6: return monthStart.addMonths(1);
    default: return zeroDate;
    }
}

QDate FimPeriodo(int choice, const QDate& today)
{
    const QDate monthStart(today.year(), today.month(), 1);
    switch (choice) {
    case 0: return today;
    case 1: return today.addDays(-1);
    case 2:
    case 3:
    case 5: return today;
    case 4: return monthStart.addDays(-1);
    // On 15/03, choice 6 runs from 01/04 to 30/04, and choice 4 ends on 28/02 or 29/02.
    case 6: return monthStart.addMonths(2).addDays(-1);
    default: return zeroDate;
    }
}

QDate InicioPeriodo(int choice)
{
    return InicioPeriodo(choice, Clock::current().today());
}

QDate FimPeriodo(int choice)
{
    return FimPeriodo(choice, Clock::current().today());
}

void MostraMapa(const QString& rua, const QString& cidade, const QString& uf, Prompter& prompter,
                const std::function<void(const QUrl&)>& open)
{
    static const QStringList covered = {QStringLiteral("SALVADOR"),         QStringLiteral("CANDEIAS"),
                                        QStringLiteral("CAMACARI"),         QStringLiteral("ITABUNA"),
                                        QStringLiteral("LAURO DE FREITAS"), QStringLiteral("SIMOES FILHO"),
                                        QStringLiteral("FEIRA DE SANTANA")};
    // The city is compared after trimming blanks on the right and upper-casing, but accents are
    // kept.
    const QString city = trimmedRight(cidade).toUpper();
    if (!covered.contains(city)) {
        prompter.error(QStringLiteral("Cidade ainda não Disponível"));
        return;
    }

    // Street names carry "&", "#" and "+" ("Rua A & B, nº 5"); each value is fully
    // percent-encoded so none of them can end or reshape the query.
    const auto encoded = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    // Each value is percent-encoded separately and then joined with literal "&" and "=", so only
    // those separators shape the query.
    QUrl url(QString::fromLatin1(kMapaEndereco));
    url.setQuery(QStringLiteral("uf=") + encoded(uf) + QStringLiteral("&cidade=") + encoded(city) + QStringLiteral("&rua=")
                     + encoded(trimmedRight(rua)),
                 QUrl::StrictMode);
    open(url);
}

} // namespace data
