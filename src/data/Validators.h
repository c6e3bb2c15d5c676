#pragma once

#include <QString>
#include <stdexcept>

namespace data {

class Prompter;

// A text that had to be a number and is not. It travels up to the application-wide
// handler, which shows what() as a warning, the same way the platform's own conversion
// errors reach the user.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& text);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Checks the shape of an e-mail address (lower case only, one "@", a two- or three-letter
// ending). When refused, tells the user why in a warning with a single "&Repetir" button.
bool ValidaEmail(const QString& email, Prompter& prompter);

// Checks an 8-digit CEP against the range of its state. Below 01000-000 the user gets an
// error box; any other refusal is silent so the form can word its own message.
// Throws ConversionError when the CEP is not all digits (a hyphen included).
bool ValidaCEP(const QString& cep, const QString& uf, Prompter& prompter);

// Check digits of a CPF given as 11 digits; the ten repeated-digit numbers are refused.
// Throws ConversionError on a character that is not a digit; any other length is refused.
bool ValidaCPF(const QString& cpf);

// Check digits of a CNPJ given as 14 digits. Unlike ValidaCPF, repeated digits are not
// refused: "00000000000000" passes.
// Throws ConversionError on a character that is not a digit; any other length is refused.
bool ValidaCNPJ(const QString& cnpj);

} // namespace data
