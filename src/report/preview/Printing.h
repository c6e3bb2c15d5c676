#pragma once

#include <report/PageModel.h>

#include <QPainter>

class QPrinter;

namespace report {

class PageStore;
class Report;

// Paints the pages it receives onto a printer it does not own (which must outlive it), at
// the printer's resolution, from the paper's corner. Throws std::runtime_error when the
// printer cannot be started.
class PrinterSink : public PageSink {
public:
    explicit PrinterSink(QPrinter& printer) : m_printer(printer) {}
    void begin(const PageSetup& setup) override;
    void addPage(Page&& page) override;
    void finish() override;
    int pageCount() const { return m_pages; }

private:
    QPrinter& m_printer;
    QPainter m_painter;
    int m_pages = 0;
};

// The engine's "print": one copy of the report on the current printer, no dialog. Returns
// the page count; throws (with a Portuguese message) when there is no printer or the report
// fails.
int printReport(Report& report);
// The same on a printer the caller set up (tests print into a PDF file); one copy.
int printReport(Report& report, QPrinter& printer);
// Prints pages already laid out, with the printer's own settings (the print dialog's).
void printPages(PageStore& pages, QPrinter& printer);

} // namespace report
