#pragma once

#include <QDate>
#include <functional>
#include <memory>

namespace report {
class Query;
class Report;
} // namespace report

namespace reports {

class ReportOutput;

// A report run over a period of dates (the maintenance listing). Its main query ends with
//   6: "WHERE DATA BETWEEN :DATA1 AND :DATA2"
//   7: the "Tipo" condition, written by the dialog on every run
//   8: "ORDER BY DATA"
// and its header shows the period through setPeriod.
class DateRangeReport {
public:
    virtual ~DateRangeReport() = default;
    virtual report::Report& report() = 0;
    virtual report::Query& query() = 0;
    // The period as the header prints it, short dates.
    virtual void setPeriod(const QString& from, const QString& to) = 0;
};

// The criteria of the simple date-range dialog, without widgets: it makes the report on
// first use (and owns it from then on) and writes every criterion into it on every run,
// so nothing of an earlier run is left. The output must outlive it.
class DateRangeFilter {
public:
    enum class Tipo { Todos, Baixados, Pendentes };
    using Factory = std::function<std::unique_ptr<DateRangeReport>()>;

    DateRangeFilter(Factory make, ReportOutput& output);
    ~DateRangeFilter();

    // The dialog is being shown: the report exists from here on; the period is this month
    // up to today.
    void activate(const QDate& today);

    QDate from;
    QDate to;
    Tipo tipo = Tipo::Todos;

    // Dates go to the query as dates: "De" after "Ate" simply finds nothing. tag 1 prints,
    // anything else previews. Database errors reach the caller.
    void run(int tag);

    DateRangeReport* report() const { return m_report.get(); }

    // Writes a period and "Tipo" into a report's query and header, every item of them.
    static void apply(DateRangeReport& report, const QDate& from, const QDate& to, Tipo tipo);

private:
    Factory m_make;
    ReportOutput& m_output;
    std::unique_ptr<DateRangeReport> m_report;
};

} // namespace reports
