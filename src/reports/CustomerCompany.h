#pragma once

#include <QString>

namespace reports {

// Whether the company record's CNPJ is the one customer whose tags carry their own names
// ("Tombo HVRZ", "Tombo ZEZ", "Tombo PVRZ"). Punctuation in the number does not count.
bool isCustomerCompany(const QString& cnpj);

} // namespace reports
