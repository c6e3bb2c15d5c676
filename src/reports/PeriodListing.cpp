/*
 * Sets up the company block for the subclass listings; setCriteria() rebuilds the query from
 * statement() and binds the period and unit values before a run, and beforePrint() applies
 * colours, reloads unit names and zeroes the totals.
 */
#include "PeriodListing.h"
#include "ReportLookups.h"

#include <data/Sgbd.h>

namespace reports {

using namespace report;

PeriodListing::PeriodListing(ReportEnv& env, const QString& title) : m_env(env), m_query(env.sgbd.transaction(data::Db::Bensat))
{
    setTitle(title);
    m_company = readCompany(env.dados);
    Band& header = addBand(BandKind::PageHeader, kCompanyBlockHeight);
    m_header = addCompanyBlock(header, m_company, contentWidth(), title).criteria;
}

void PeriodListing::setCriteria(const PeriodUnits& criteria)
{
    // Cleared so that lines from the previous criteria do not accumulate.
    m_query.clearLines();
    for (const QString& line : statement())
        m_query.addLine(line);
    const QVariantMap params = criteria.params();
    for (auto it = params.begin(); it != params.end(); ++it)
        m_query.setParam(it.key(), it.value());
    m_header->text = criteria.headerText();
}

void PeriodListing::beforePrint()
{
    const QColor columnColour = reportColour(m_company.columnHeaderColour);
    m_zebra.setAlternate(reportColour(m_company.rowColour));
    // Expects the subclass to have added both a column header and a page footer band.
    band(BandKind::ColumnHeader)->setColour(columnColour);
    band(BandKind::PageFooter)->setColour(columnColour);
    m_units = unitNames(m_env);
    resetTotals();
}

QString PeriodListing::unitName(const QVariant& key) const
{
    // A key not among the unit names gives an empty text.
    return m_units.value(intKey(key));
}

} // namespace reports
