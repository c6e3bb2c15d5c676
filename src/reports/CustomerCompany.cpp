/*
 * Keeps only the digit characters of the text, then compares them with one fixed number, so dots,
 * slashes and dashes make no difference.
 */
#include "CustomerCompany.h"

namespace reports {

bool isCustomerCompany(const QString& cnpj)
{
    QString digits;
    for (QChar c : cnpj)
        if (c.isDigit())
            digits += c;
    return digits == u"12345678000195";
}

} // namespace reports
