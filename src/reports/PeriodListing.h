#pragma once

#include "PeriodUnits.h"

#include <report/Conventions.h>
#include <report/Registry.h>
#include <report/Report.h>
#include <report/RowSource.h>

#include <QHash>

namespace reports {

// What the acquisitions and write-offs listings share: a query over the asset database
// rewritten whole for every period and unit range, the company block with the criteria
// line, the company's colours and the unit names read at the start of each run. Holds
// references into the env, which must outlive it; owns its query.
class PeriodListing : public report::Report {
public:
    // Rewrites the statement (its lines, the criteria bound) and the header for the next run.
    void setCriteria(const PeriodUnits& criteria);

    report::RowSource& rows() override { return m_query; }
    void beforePrint() override;
    void afterPrint() override { m_query.close(); }

protected:
    PeriodListing(report::ReportEnv& env, const QString& title);
    // The statement's lines for the criteria; the conditions come from PeriodUnits.
    virtual QStringList statement() const = 0;
    // Running totals back to zero at the start of a run.
    virtual void resetTotals() = 0;
    QString unitName(const QVariant& key) const;

    report::ReportEnv& m_env;
    report::Query m_query;
    report::CompanyInfo m_company;
    report::Zebra m_zebra;

private:
    report::Element* m_header = nullptr;
    QHash<int, QString> m_units;
};

} // namespace reports
