/*
 * Holds the date-range dialog's criteria and applies them to a report made on demand. activate and
 * run each create the report through the factory if it does not exist yet. run writes the period
 * and Tipo into the report, then hands it to ReportOutput with the tag.
 */
#include "DateRangeFilter.h"

#include "ReportOutput.h"

#include <report/RowSource.h>

#include <QDateTime>

namespace reports {

namespace {
// Index of the query line reserved for the Tipo condition.
constexpr int kTipoLine = 7;
}

DateRangeFilter::DateRangeFilter(Factory make, ReportOutput& output) : m_make(std::move(make)), m_output(output) {}

DateRangeFilter::~DateRangeFilter() = default;

void DateRangeFilter::activate(const QDate& today)
{
    if (!m_report)
        m_report = m_make();
    // Defaults the period to the first of the current month through today; on the 20th it covers
    // days 1 to 20.
    from = QDate(today.year(), today.month(), 1);
    to = today;
}

void DateRangeFilter::apply(DateRangeReport& report, const QDate& from, const QDate& to, Tipo tipo)
{
    report::Query& q = report.query();
    // The query is closed before rebinding, so its next open runs with these values.
    q.close();
    // Bound typed: the server would read "dd/mm/yyyy" text month-first. "Ate" counts whole:
    // an occurrence in the afternoon of that day is in the period.
    q.setParam(QStringLiteral("DATA1"), QDateTime(from, QTime(0, 0)));
    q.setParam(QStringLiteral("DATA2"), QDateTime(to, QTime(23, 59, 59, 999)));
    switch (tipo) {
    case Tipo::Baixados: q.setLine(kTipoLine, QStringLiteral(" AND DATAFIM IS NOT NULL ")); break;
    case Tipo::Pendentes: q.setLine(kTipoLine, QStringLiteral(" AND DATAFIM IS NULL ")); break;
    case Tipo::Todos: q.setLine(kTipoLine, QString()); break;
    }
    report.setPeriod(from.toString(QStringLiteral("dd/MM/yyyy")), to.toString(QStringLiteral("dd/MM/yyyy")));
}

void DateRangeFilter::run(int tag)
{
    if (!m_report)
        m_report = m_make();
    apply(*m_report, from, to, tipo);
    m_output.run(m_report->report(), tag);
}

} // namespace reports
