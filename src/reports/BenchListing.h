#pragma once

#include <report/Conventions.h>
#include <report/Registry.h>
#include <report/Report.h>
#include <report/RowSource.h>

namespace reports {

// The asset listing in PRODUTO order: company block, five columns on zebra rows, the
// count and total on the summary, the standard footer. Holds references into the env,
// which must outlive it.
class BenchListing : public report::Report {
public:
    explicit BenchListing(report::ReportEnv& env);

    report::RowSource& rows() override { return m_query; }
    void beforePrint() override;
    void afterPrint() override { m_query.close(); }

    report::Query& query() { return m_query; }
    // Only the assets of one unit (FILIAL); 0 lists all.
    void setUnit(int unit) { m_unit = unit; }
    qint64 count() const { return m_count; }
    double total() const { return m_total; }

private:
    report::ReportEnv& m_env;
    report::Query m_query;
    report::CompanyInfo m_company;
    report::Zebra m_zebra;
    int m_unit = 0;
    qint64 m_count = 0;
    double m_total = 0;
};

} // namespace reports
