#pragma once

#include <report/Conventions.h>
#include <report/Registry.h>
#include <report/Report.h>
#include <report/RowSource.h>

namespace reports {

// "Listagem de Transferências": every transfer of one asset by date, with where it came
// from (when known) and where it went. Holds references into the env, which must outlive it.
class TRelTransferencia : public report::Report {
public:
    explicit TRelTransferencia(report::ReportEnv& env);

    report::RowSource& rows() override { return m_query; }
    void beforePrint() override;
    void afterPrint() override { m_query.close(); }

    void setAsset(qint64 produto) { m_asset = produto; }

private:
    report::Query m_query;
    report::CompanyInfo m_company;
    report::Zebra m_zebra;
    qint64 m_asset = 0;
};

} // namespace reports
