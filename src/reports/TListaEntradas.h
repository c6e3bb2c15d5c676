#pragma once

#include "PeriodListing.h"

namespace reports {

// "Listagem Aquisições": the assets bought in a period, by unit and day of purchase, with
// their sector and invoice and the total value. Holds references into the env, which must
// outlive it.
class TListaEntradas : public PeriodListing {
public:
    explicit TListaEntradas(report::ReportEnv& env);

    double total() const { return m_total; }

protected:
    QStringList statement() const override;
    void resetTotals() override { m_total = 0; }

private:
    double m_total = 0;
};

} // namespace reports
