/*
 * Checks typed e-mail addresses, CEPs, CPFs and CNPJs. The e-mail check keeps the last reason
 * found and shows it through the Prompter. The CEP check matches its three-digit prefix against a
 * table of ranges per state. CPF and CNPJ recompute both modulo-11 check digits. The digit helpers
 * accept ASCII digits only and throw ConversionError otherwise, leaving the caller to catch it.
 */
#include "Validators.h"

#include "Prompter.h"

#include <array>
#include <vector>

namespace data {

// The message quotes the offending text; text() keeps it unquoted for callers.
ConversionError::ConversionError(const QString& text)
    : std::runtime_error((QStringLiteral("'") + text + QStringLiteral("' não é um número válido")).toStdString()), m_text(text)
{
}

namespace {

// Only ASCII digits: QChar::isDigit would let other scripts' digits through.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Throws with just the first non-digit character, unlike readNumber and numberExceeds, which
// report the whole text.
std::vector<int> digits(const QString& text)
{
    std::vector<int> out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!isDigit(c))
            throw ConversionError(QString(c));
        out.push_back(c.unicode() - u'0');
    }
    return out;
}

// Whether a text of digits, read as a number, exceeds limit; digits only are accepted, and
// no length can overflow.
bool numberExceeds(const QString& text, qint64 limit)
{
    if (text.isEmpty())
        throw ConversionError(text);
    for (const QChar c : text) {
        if (!isDigit(c))
            throw ConversionError(text);
    }
    // Leading zeros are skipped but the last character is kept, so "000" leaves "0" and "00120"
    // leaves "120".
    qsizetype first = 0;
    while (first < text.size() - 1 && text.at(first) == u'0')
        ++first;
    const QStringView significant = QStringView(text).mid(first);
    // Past 18 digits the number is reported as exceeding without converting, which keeps
    // toLongLong within qint64.
    if (significant.size() > 18)
        return true;
    return significant.toLongLong() > limit;
}

int readNumber(const QString& text)
{
    if (text.isEmpty())
        throw ConversionError(text);
    int n = 0;
    for (const QChar c : text) {
        if (!isDigit(c))
            throw ConversionError(text);
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// Blanks and control characters, as the platform's trim drops them.
QString trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

int checkDigit(int sum)
{
    // Modulo-11 rule: sum 210 leaves 1, giving 0; sum 105 leaves 6, giving 11 - 6 = 5.
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

int weighted(const std::vector<int>& d, const int* weights, std::size_t count)
{
    int sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += d[i] * weights[i];
    return sum;
}

// Characters allowed next to "@" and to the last dot.
bool neighbourOk(const QString& text, qsizetype index)
{
    // An index outside the text counts as not allowed, so an "@" or dot at either end is refused
    // here.
    if (index < 0 || index >= text.size())
        return false;
    const QChar c = text.at(index);
    return isDigit(c) || (c >= u'a' && c <= u'z') || c == u'-';
}

// Three-digit CEP prefixes per state, inclusive. A state may have several rows and a prefix may
// match several states, as DF and GO share 700 to 769.
struct CepRange {
    const char16_t* uf;
    int from;
    int to;
};

constexpr CepRange cepRanges[] = {
    {u"SP", 10, 199},  {u"RJ", 200, 289}, {u"ES", 290, 299}, {u"MG", 300, 399}, {u"BA", 400, 489},
    {u"SE", 490, 499}, {u"PE", 500, 569}, {u"AL", 570, 579}, {u"PB", 580, 589}, {u"RN", 590, 599},
    {u"CE", 600, 639}, {u"PI", 640, 649}, {u"MA", 650, 659}, {u"PA", 660, 688}, {u"AP", 689, 689},
    {u"AM", 690, 692}, {u"AM", 694, 698}, {u"RR", 693, 693}, {u"AC", 699, 699}, {u"DF", 700, 769},
    {u"GO", 700, 769}, {u"TO", 770, 779}, {u"MT", 780, 788}, {u"RO", 789, 789}, {u"MS", 790, 799},
    {u"PR", 800, 879}, {u"SC", 880, 899}, {u"RS", 900, 999},
};

} // namespace

bool ValidaEmail(const QString& email, Prompter& prompter)
{
    const qsizetype length = email.size();
    bool valid = true;
    QString message;
    // Each later refusal overwrites the message, so only the last reason found is shown.
    const auto refuse = [&](const QString& text) {
        valid = false;
        message = text;
    };
    const QString grouping = QStringLiteral("Agrupamento de caractere(s) inválido(s) a esqueda do @.");

    int atCount = 0;
    qsizetype lastAt = -1;
    for (qsizetype i = 0; i < length; ++i) {
        if (email.at(i) == u'@') {
            ++atCount;
            lastAt = i;
        }
    }

    // Empty text skips this check; it is refused further on.
    if (length > 0 && (email.at(0) == u'@' || email.at(0) == u'.' || email.at(0) == u'-'))
        refuse(QStringLiteral("Caractere(s) inválido(s) no início do e-mail."));

    if (atCount == 0)
        refuse(QStringLiteral("Símbolo @ não foi encontrado."));
    else if (atCount > 1)
        refuse(QStringLiteral("Excesso do símbolo @. Encontrado(s): %1.").arg(atCount));
    else if (!neighbourOk(email, lastAt - 1))
        refuse(QStringLiteral("Caractere(s) inválido(s) antes do símbolo @."));
    else if (!neighbourOk(email, lastAt + 1))
        refuse(QStringLiteral("Caractere(s) inválido(s) depois do símbolo @."));

    // A hyphen right after a dot or hyphen is a grouping error, as in "a.-b".
    for (qsizetype i = 1; i < length; ++i) {
        const QChar previous = email.at(i - 1);
        if (email.at(i) == u'-' && (previous == u'.' || previous == u'-'))
            refuse(grouping);
    }

    int dots = 0;
    int dotsLeft = 0;
    int dotsRight = 0;
    qsizetype lastDot = -1;
    for (qsizetype i = 0; i < length; ++i) {
        if (email.at(i) != u'.')
            continue;
        ++dots;
        // Without an "@" every dot counts as being on its right.
        if (i < lastAt)
            ++dotsLeft;
        else
            ++dotsRight;
        lastDot = i;
        if (i > 0 && (email.at(i - 1) == u'.' || email.at(i - 1) == u'-'))
            refuse(grouping);
    }

    if (dots == 0) {
        refuse(QStringLiteral("Não existe ponto(s) digitado(s)."));
    } else if (email.at(length - 1) == u'.') {
        refuse(QStringLiteral("Ponto encontrado no final do e-mail."));
    } else if (length >= 2 && email.at(length - 2) == u'.') {
        refuse(QStringLiteral("Ausência de caractere(s) após o último ponto."));
    } else if (dotsRight > 2) {
        refuse(QStringLiteral("Excesso de ponto(s) a direita do @. Encontrado(s): %1\nEncontrado(s) a direita do @: %2.")
                   .arg(dots)
                   .arg(dotsRight));
    } else {
        const qsizetype ending = length - 1 - lastDot;
        const bool placed = (ending == 3 && dotsRight == 1) || (ending == 2 && (dotsRight == 1 || dotsRight == 2));
        if (!placed)
            refuse(QStringLiteral("Ponto(s) disposto(s) de forma errada após o @.\nEncontrado(s) a esquerda do @: %1\n"
                                  "Encontrado(s) a direita do @: %2.")
                       .arg(dotsLeft)
                       .arg(dotsRight));
        else if (!neighbourOk(email, lastDot - 1))
            refuse(QStringLiteral("Caractere(s) inválido(s) antes do ponto."));
        else if (!neighbourOk(email, lastDot + 1))
            refuse(QStringLiteral("Caractere(s) inválido(s) depois do ponto."));
    }

    if (!valid)
        prompter.message(MessageKind::Warning, message + QStringLiteral("\nFormato de E-mail não aceitável!!"),
                         static_cast<Buttons>(Button::Retry));
    return valid;
}

bool ValidaCEP(const QString& cep, const QString& uf, Prompter& prompter)
{
    // Reads the first three characters before the whole-text check, so a non-digit there throws
    // from readNumber first; "01000000" gives prefix 10.
    const int prefix = readNumber(cep.left(3));
    // The whole text must exceed 1000000: "01000000" equals it and is refused with the error box,
    // while "01000001" goes on.
    if (!numberExceeds(cep, 1000000)) {
        prompter.error(QStringLiteral("C.E.P. tem que ser maior que [01000-000]"));
        return false;
    }
    // Characters 6 to 8 must be three non-blank ones, so shorter text is refused silently.
    if (trimmed(cep.mid(5, 3)).size() != 3)
        return false;
    for (const CepRange& r : cepRanges) {
        if (uf == QStringView(r.uf) && prefix >= r.from && prefix <= r.to)
            return true;
    }
    return false;
}

bool ValidaCPF(const QString& cpf)
{
    // Throws on the first non-digit, so a CPF formatted with dots or a hyphen throws instead of
    // returning false.
    const std::vector<int> d = digits(cpf);
    if (d.size() != 11)
        return false;
    bool repeated = true;
    for (int v : d)
        repeated = repeated && v == d[0];
    if (repeated)
        return false;

    // The first check digit takes weights 10..2 over nine digits, the second 11..2 over ten.
    // Digits 123456789 give 10+18+24+28+30+30+28+24+18 = 210, so the first check digit is 0.
    static constexpr std::array<int, 10> weights{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    const int first = checkDigit(weighted(d, weights.data() + 1, 9));
    std::vector<int> withFirst(d.begin(), d.begin() + 9);
    withFirst.push_back(first);
    const int second = checkDigit(weighted(withFirst, weights.data(), 10));
    return first == d[9] && second == d[10];
}

bool ValidaCNPJ(const QString& cnpj)
{
    const std::vector<int> d = digits(cnpj);
    if (d.size() != 14)
        return false;

    // The first check digit uses weights 5,4,3,2,9..2 over twelve digits; the second uses the full
    // row, with 6 in front, over thirteen.
    static constexpr std::array<int, 13> weights{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const int first = checkDigit(weighted(d, weights.data() + 1, 12));
    std::vector<int> withFirst(d.begin(), d.begin() + 12);
    withFirst.push_back(first);
    const int second = checkDigit(weighted(withFirst, weights.data(), 13));
    return first == d[12] && second == d[13];
}

} // namespace data
