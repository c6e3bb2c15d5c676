#pragma once

#include "DateRangeFilter.h"

#include <report/Conventions.h>
#include <report/Registry.h>
#include <report/Report.h>
#include <report/RowSource.h>

namespace reports {

// "Listagem de Manutenções": the maintenance occurrences of a period, one line each under
// its calendar day, with the sum of the amounts listed in the run. The simple date-range
// dialog writes its period and "Tipo" into it before each run. Holds references into the
// env, which must outlive it.
class TListaManutencao : public report::Report, public DateRangeReport {
public:
    explicit TListaManutencao(report::ReportEnv& env);

    report::RowSource& rows() override { return m_query; }
    void beforePrint() override;
    void afterPrint() override { m_query.close(); }

    report::Report& report() override { return *this; }
    report::Query& query() override { return m_query; }
    void setPeriod(const QString& from, const QString& to) override;

private:
    report::Query m_query;
    report::CompanyInfo m_company;
    report::Zebra m_zebra;
    QString m_from, m_to;
    double m_total = 0;
};

} // namespace reports
