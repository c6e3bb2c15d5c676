#include "DateRangeFilter.h"

#include "ReportOutput.h"

#include <report/RowSource.h>

namespace reports {

namespace {
constexpr int kTipoLine = 7;
}

DateRangeFilter::DateRangeFilter(Factory make, ReportOutput& output) : m_make(std::move(make)), m_output(output) {}

DateRangeFilter::~DateRangeFilter() = default;

void DateRangeFilter::activate(const QDate& today)
{
    if (!m_report)
        m_report = m_make();
    from = QDate(today.year(), today.month(), 1);
    to = today;
}

void DateRangeFilter::run(int tag)
{
    if (!m_report)
        m_report = m_make();
    report::Query& q = m_report->query();
    q.close();
    // Bound typed: the server would read "dd/mm/yyyy" text month-first.
    q.setParam(QStringLiteral("DATA1"), from);
    q.setParam(QStringLiteral("DATA2"), to);
    switch (tipo) {
    case Tipo::Baixados: q.setLine(kTipoLine, QStringLiteral(" AND DATAFIM IS NOT NULL ")); break;
    case Tipo::Pendentes: q.setLine(kTipoLine, QStringLiteral(" AND DATAFIM IS NULL ")); break;
    case Tipo::Todos: q.setLine(kTipoLine, QString()); break;
    }
    m_report->setPeriod(from.toString(QStringLiteral("dd/MM/yyyy")), to.toString(QStringLiteral("dd/MM/yyyy")));
    m_output.run(m_report->report(), tag);
}

} // namespace reports
