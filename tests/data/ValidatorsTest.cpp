/*
 * Tests for the validators of data. ValidaEmail and ValidaCEP refuse input through one prompter
 * message, ValidaCPF and ValidaCNPJ check their check digits, and non-numeric input raises
 * ConversionError. Each case uses a fresh ScriptedPrompter to record what would have been shown,
 * including the message kind and buttons.
 */
#include <data/Validators.h>

#include "support/ScriptedPrompter.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using data::ConversionError;
using data::ValidaCEP;
using data::ValidaCNPJ;
using data::ValidaCPF;
using data::ValidaEmail;
using testsupport::ScriptedPrompter;

namespace {

// Every e-mail refusal ends with this line after the rule's own message.
const QString emailTail = QStringLiteral("\nFormato de E-mail não aceitável!!");
// Shown as an error when a CEP is not above 01000-000.
const QString cepMinimum = QStringLiteral("C.E.P. tem que ser maior que [01000-000]");

struct EmailCase {
    const char* address;
    const char* message; // nullptr: accepted
};

} // namespace

TEST(ValidaEmail, AcceptsOnlyTheKnownEndingsInLowerCase)
{
    const EmailCase cases[] = {
        {"joao@empresa.com", nullptr},
        {"joao@empresa.com.br", nullptr},
        {"joao@empresa.br", nullptr},
        {"jo.ao-2@x-y9.com", nullptr},
        {"joao@empresa.info", "Ponto(s) disposto(s) de forma errada após o @.\nEncontrado(s) a esquerda do @: 0\n"
                              "Encontrado(s) a direita do @: 1."},
        {"jo.ao@mail.empresa.com", "Ponto(s) disposto(s) de forma errada após o @.\nEncontrado(s) a esquerda do @: 1\n"
                                   "Encontrado(s) a direita do @: 2."},
        {"joao@empresa.c", "Ausência de caractere(s) após o último ponto."},
        {"joao@empresa.com.", "Ponto encontrado no final do e-mail."},
        {"joao@empresa", "Não existe ponto(s) digitado(s)."},
        {"", "Não existe ponto(s) digitado(s)."},
        {"joao@a.b.c.com", "Excesso de ponto(s) a direita do @. Encontrado(s): 3\nEncontrado(s) a direita do @: 3."},
        {"j.oao@a.b.c.com", "Excesso de ponto(s) a direita do @. Encontrado(s): 4\nEncontrado(s) a direita do @: 3."},
        {".joao@empresa.com", "Caractere(s) inválido(s) no início do e-mail."},
        {"-joao@empresa.com", "Caractere(s) inválido(s) no início do e-mail."},
        // The first character is also the missing neighbour of "@": the later rule's message wins.
        {"@empresa.com", "Caractere(s) inválido(s) antes do símbolo @."},
        {"joaoempresa.com", "Símbolo @ não foi encontrado."},
        {"jo@ao@empresa.com", "Excesso do símbolo @. Encontrado(s): 2."},
        {"joao.@empresa.com", "Caractere(s) inválido(s) antes do símbolo @."},
        {"joao@Empresa.com", "Caractere(s) inválido(s) depois do símbolo @."},
        {"jo..ao@empresa.com", "Agrupamento de caractere(s) inválido(s) a esqueda do @."},
        {"jo.-ao@empresa.com", "Agrupamento de caractere(s) inválido(s) a esqueda do @."},
        {"jo--ao@empresa.com", "Agrupamento de caractere(s) inválido(s) a esqueda do @."},
        {"joao@empresa-.com", "Agrupamento de caractere(s) inválido(s) a esqueda do @."},
        {"joao@empresa_.com", "Caractere(s) inválido(s) antes do ponto."},
        {"joao@empresa.Com", "Caractere(s) inválido(s) depois do ponto."},
        {"joã@empresa.com", "Caractere(s) inválido(s) antes do símbolo @."},
        // Capitals fail at "@" and again at the last dot; the last message is the one shown.
        {"JOAO@EMPRESA.COM", "Caractere(s) inválido(s) antes do ponto."},
    };
    for (const EmailCase& c : cases) {
        SCOPED_TRACE(c.address);
        ScriptedPrompter prompter;
        const bool valid = ValidaEmail(QString::fromUtf8(c.address), prompter);
        if (!c.message) {
            EXPECT_TRUE(valid);
            EXPECT_TRUE(prompter.shown().empty());
            continue;
        }
        EXPECT_FALSE(valid);
        // Even when several rules fail, exactly one message is shown.
        ASSERT_EQ(prompter.shown().size(), 1u);
        const auto& shown = prompter.shown().front();
        EXPECT_EQ(shown.text, QString::fromUtf8(c.message) + emailTail);
        EXPECT_EQ(shown.kind, data::MessageKind::Warning);
        // The message offers only the Retry button.
        EXPECT_EQ(shown.buttons, static_cast<data::Buttons>(data::Button::Retry));
    }
}

TEST(ValidaCEP, PrefixMustFallInTheStatesRange)
{
    struct Range {
        const char* uf;
        int first;
        int last;
    };
    // Each state owns a range of three-digit prefixes. AM's range is split around RR's 693, and DF
    // and GO share 700 to 769.
    const Range ranges[] = {
        {"SP", 10, 199},  {"RJ", 200, 289}, {"ES", 290, 299}, {"MG", 300, 399}, {"BA", 400, 489}, {"SE", 490, 499},
        {"PE", 500, 569}, {"AL", 570, 579}, {"PB", 580, 589}, {"RN", 590, 599}, {"CE", 600, 639}, {"PI", 640, 649},
        {"MA", 650, 659}, {"PA", 660, 688}, {"AP", 689, 689}, {"AM", 690, 692}, {"AM", 694, 698}, {"RR", 693, 693},
        {"AC", 699, 699}, {"DF", 700, 769}, {"GO", 700, 769}, {"TO", 770, 779}, {"MT", 780, 788}, {"RO", 789, 789},
        {"MS", 790, 799}, {"PR", 800, 879}, {"SC", 880, 899}, {"RS", 900, 999},
    };
    // Lowest and highest CEP of a prefix, so the suffix never matters.
    const auto cep = [](int prefix, const char* suffix) { return QStringLiteral("%1").arg(prefix, 3, 10, QChar(u'0')) + suffix; };
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.uf);
        ScriptedPrompter prompter;
        const QString uf = QString::fromLatin1(r.uf);
        // Each range is checked at both ends and one prefix outside each end. Above 999 there is
        // no three-digit prefix, so that check is skipped.
        EXPECT_TRUE(ValidaCEP(cep(r.first, "00001"), uf, prompter));
        EXPECT_TRUE(ValidaCEP(cep(r.last, "99999"), uf, prompter));
        EXPECT_FALSE(ValidaCEP(cep(r.first - 1, "99999"), uf, prompter));
        if (r.last < 999) {
            EXPECT_FALSE(ValidaCEP(cep(r.last + 1, "00001"), uf, prompter));
        }
    }
}

TEST(ValidaCEP, RefusesOtherStatesShortCepsAndValuesBelowTheMinimum)
{
    struct Case {
        const char* cep;
        const char* uf;
        bool valid;
        bool minimumMessage;
    };
    // The state must match in upper case, and an empty or unknown state fails with no message. A
    // suffix shorter than three digits fails and a ninth digit is ignored. The minimum is strict:
    // 01000000 is refused with the message while 01000001 passes, and seven-digit "1000000" also
    // draws the minimum message.
    const Case cases[] = {
        {"40400000", "BA", true, false},
        {"40400000", "SE", false, false},
        {"40400000", "ba", false, false},
        {"40400000", "XX", false, false},
        {"40400000", "", false, false},
        {"4040000", "BA", false, false},  // suffix shorter than three digits
        {"404000000", "BA", true, false}, // only characters 6 to 8 are looked at
        {"01000001", "SP", true, false},
        {"01000000", "SP", false, true},
        {"00999999", "SP", false, true},
        {"00000000", "SP", false, true},
        {"1000000", "SP", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cep) + " " + c.uf);
        ScriptedPrompter prompter;
        EXPECT_EQ(ValidaCEP(QString::fromLatin1(c.cep), QString::fromLatin1(c.uf), prompter), c.valid);
        if (c.minimumMessage) {
            ASSERT_EQ(prompter.shown().size(), 1u);
            EXPECT_EQ(prompter.shown().front().kind, data::MessageKind::Error);
            EXPECT_EQ(prompter.shown().front().text, cepMinimum);
        } else {
            EXPECT_TRUE(prompter.shown().empty());
        }
    }
}

TEST(Validators, TextThatIsNotANumberRaisesTheConversionError)
{
    struct Case {
        const char* routine;
        const char* input;
        const char* message;
    };
    // For CEP the error names the text that failed to convert, such as the whole CEP or the first
    // three characters. For CPF and CNPJ it names only the first non-digit character. Digits of
    // the wrong length are simply refused with no exception.
    const Case cases[] = {
        {"CEP", "40400-000", "'40400-000' não é um número válido"}, // the hyphen fails the whole CEP
        {"CEP", "12a45678", "'12a' não é um número válido"},         // the prefix is read first
        {"CEP", " 4040000", "' 40' não é um número válido"},
        {"CEP", "", "'' não é um número válido"},
        {"CEP", "٤٠٤00000", "'٤٠٤' não é um número válido"}, // digits of other scripts are not numbers
        {"CPF", "529.982.247-25", "'.' não é um número válido"},
        {"CPF", "5299822472a", "'a' não é um número válido"},
        {"CPF", "5299822472", nullptr}, // wrong length, digits only: plain refusal
        {"CNPJ", "11.222.333/0001-81", "'.' não é um número válido"},
        {"CNPJ", "1122233300018 ", "' ' não é um número válido"},
        {"CNPJ", "1122233300018", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.routine) + " " + c.input);
        ScriptedPrompter prompter;
        const QString input = QString::fromUtf8(c.input);
        const auto run = [&] {
            if (std::string_view(c.routine) == "CEP")
                return ValidaCEP(input, QStringLiteral("BA"), prompter);
            if (std::string_view(c.routine) == "CPF")
                return ValidaCPF(input);
            return ValidaCNPJ(input);
        };
        if (!c.message) {
            EXPECT_FALSE(run());
            continue;
        }
        // A thrown ConversionError is required; returning normally is a failure. No prompter
        // message is shown in either case.
        try {
            run();
            ADD_FAILURE() << "no conversion error";
        } catch (const ConversionError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.message));
        }
        EXPECT_TRUE(prompter.shown().empty());
    }
}

TEST(ValidaCPF, ChecksBothDigitsAndRefusesRepeatedDigits)
{
    struct Case {
        const char* cpf;
        bool valid;
    };
    // These cover both check digits, a zero in either check position, a swapped pair of digits, a
    // twelfth digit and empty input.
    const Case cases[] = {
        {"52998224725", true},
        {"11144477735", true},
        {"12345678909", true},
        {"98765432100", true},  // both remainders below 2
        {"70499962206", true},  // first check digit 0
        {"81241586810", true},  // second check digit 0
        {"00000000191", true},
        {"52998224715", false}, // first check digit wrong
        {"52998224726", false}, // second check digit wrong
        {"25998224725", false}, // digits swapped
        {"12345678900", false},
        {"529982247250", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cpf);
        EXPECT_EQ(ValidaCPF(QString::fromLatin1(c.cpf)), c.valid);
    }
    // Each of these has matching check digits; only the repeated-digit rule refuses them.
    for (char d = '0'; d <= '9'; ++d) {
        SCOPED_TRACE(d);
        // QString(11, d) builds eleven copies of one digit.
        EXPECT_FALSE(ValidaCPF(QString(11, QChar::fromLatin1(d))));
    }
}

TEST(ValidaCNPJ, ChecksBothDigitsAndAcceptsRepeatedZeros)
{
    struct Case {
        const char* cnpj;
        bool valid;
    };
    // Repeated digits are not refused by themselves: all zeros passes its check digits, while all
    // ones fails them.
    const Case cases[] = {
        {"11222333000181", true},
        {"00000000000191", true},
        {"12345678000195", true},
        {"33000000000140", true},  // second check digit 0
        {"99579032892108", true},  // first check digit 0
        {"00000000000000", true},  // repeated digits are not refused
        {"11111111111111", false}, // ... but must still have matching check digits
        {"11222333000191", false},
        {"11222333000182", false},
        {"21222333000181", false},
        {"00000000000192", false},
        {"1122233300018", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cnpj);
        EXPECT_EQ(ValidaCNPJ(QString::fromLatin1(c.cnpj)), c.valid);
    }
}
