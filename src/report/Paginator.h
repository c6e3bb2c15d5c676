#pragma once

#include "PageModel.h"
#include "Report.h"

#include <optional>

namespace report {

// Lays a report's rows out into pages and hands each page to the sink as soon as it is
// complete. Driven in slices so a caller on the GUI thread can show page 1 while the rest
// is still being read. Holds references to the report and the sink, which must outlive it.
class Paginator {
public:
    Paginator(Report& report, PageSink& sink);
    ~Paginator();
    Paginator(const Paginator&) = delete;
    Paginator& operator=(const Paginator&) = delete;

    // Runs the report's before-print handler and opens its rows; an exception leaves no page.
    void start();
    // Lays out up to maxRows rows; false once the report is complete. With yielding on,
    // it returns early (true) when the rows are not ready, and waiting() says so.
    bool step(int maxRows);
    void setYielding(bool on) { m_yielding = on; }
    bool waiting() const { return m_waiting; }
    // start() and every step; returns the page count.
    int run();
    // Stops where it is: the pages already given stay, the sink is finished.
    void cancel();

    int pageCount() const { return m_pageNo; }
    qint64 rowCount() const { return m_rowCount; }
    bool done() const { return m_state == State::Done; }

private:
    enum class State { Idle, Running, Done };
    class Snapshot;

    void printBand(Band& band, const RowView* row, bool atBottom = false);
    void draw(const Band& band, const RowView* row, double x, double y, double width);
    // Ends a row of side-by-side detail bands that is still open.
    void endColumnRow();
    void ensurePage();
    void openPage();
    void closePage(bool last);
    void closeGroups(size_t from);
    void finishRun();
    void end();

    Report& m_report;
    PageSink& m_sink;
    State m_state = State::Idle;
    bool m_yielding = false;
    bool m_waiting = false;
    std::optional<Page> m_page;
    int m_pageNo = 0;
    qint64 m_rowCount = 0;
    double m_y = 0;
    quint32 m_bandSeq = 0;
    double m_bottom = 0;
    bool m_pageHasBody = false;
    int m_column = 0;           // the next column of a multi-column detail row
    double m_columnRowHeight = 0;
    std::vector<QVariant> m_keys;
    std::unique_ptr<Snapshot> m_last; // the previous row, for group footers
};

} // namespace report
