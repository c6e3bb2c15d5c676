#pragma once

#include "PeriodListing.h"

namespace reports {

// "Listagem de Baixas": the assets written off in a period, by unit and day of write-off,
// two lines each, with the day's and the unit's totals. Holds references into the env,
// which must outlive it.
class TListaSaidas : public PeriodListing {
public:
    explicit TListaSaidas(report::ReportEnv& env);

protected:
    QStringList statement() const override;
    void resetTotals() override;

private:
    double m_totalUnid = 0; // x_TotalUnid
    double m_totalData = 0; // x_TotalData
    qint64 m_listed = 0;    // assets listed so far in this run
};

} // namespace reports
