#pragma once

#include <report/Conventions.h>
#include <report/Registry.h>
#include <report/Report.h>
#include <report/RowSource.h>

namespace reports {

// The transfer term: the declaration the new responsible person signs for one transfer,
// with where the asset goes, its tag and description, the place line and two signatures.
// The place and the manager's name are installation data (module parameters LOCALTERMO
// and GERENTETERMO; the place defaults to the company's city). Holds references into the
// env, which must outlive it.
class TRelTermo : public report::Report {
public:
    explicit TRelTermo(report::ReportEnv& env);

    report::RowSource& rows() override { return m_query; }
    void beforePrint() override;
    void afterPrint() override { m_query.close(); }

    void setTransfer(qint64 transferencia) { m_transfer = transferencia; }

    // The declaration paragraph for a responsible person's name.
    static QString declaration(const QString& responsavel);

private:
    report::ReportEnv& m_env;
    report::Query m_query;
    report::CompanyInfo m_company;
    qint64 m_transfer = 0;
    QString m_place, m_manager;
    // The transfer's values, kept by the (invisible) detail for the block after the data.
    QString m_responsavel, m_destino, m_unidade, m_bem, m_data;
};

} // namespace reports
