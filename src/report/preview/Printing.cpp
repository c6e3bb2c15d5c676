/*
 * Sends laid-out report pages to a QPrinter. PrinterSink expects begin, then one addPage per page,
 * then finish. The painter is only opened on the first page, and each later page first asks the
 * printer for a new sheet. printReport drives the sink through a Paginator, while printPages
 * replays pages already held in a PageStore.
 */
#include "Printing.h"

#include <report/PageStore.h>
#include <report/Painting.h>
#include <report/Paginator.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <stdexcept>

namespace report {

void PrinterSink::begin(const PageSetup& setup)
{
    loadReportFonts();
    // Resetting the count makes addPage open the painter again on the first page of this run.
    m_pages = 0;
    m_printer.setDocName(setup.title);
    // Full page puts coordinate zero at the paper's corner rather than at the printable area's
    // corner.
    m_printer.setFullPage(true);
    m_printer.setPageLayout(pageLayout(setup));
}

void PrinterSink::addPage(Page&& page)
{
    if (m_pages == 0) {
        if (!m_painter.begin(&m_printer))
            throw std::runtime_error("Não foi possível iniciar a impressão.");
    } else if (!m_printer.newPage()) {
        throw std::runtime_error("A impressora recusou uma nova página.");
    }
    // save/restore undoes this page's scale, so the scaling does not compound from one page to the
    // next.
    m_painter.save();
    // Pages are drawn in report units. At 600 dpi, each unit becomes 600 / kUnitsPerInch printer
    // dots.
    const double scale = m_printer.resolution() / kUnitsPerInch;
    m_painter.scale(scale, scale);
    paintPage(m_painter, page);
    m_painter.restore();
    ++m_pages;
}

void PrinterSink::finish()
{
    // With no pages, the painter was never begun, so there is nothing to end.
    if (m_painter.isActive())
        m_painter.end();
}

int printReport(Report& report)
{
    // Throws only when there is neither a default printer nor any installed printer.
    if (QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinters().isEmpty())
        throw std::runtime_error("Nenhuma impressora instalada.");
    QPrinter printer;
    return printReport(report, printer);
}

int printReport(Report& report, QPrinter& printer)
{
    printer.setCopyCount(1);
    PrinterSink sink(printer);
    Paginator layout(report, sink);
    layout.run();
    return sink.pageCount();
}

void printPages(PageStore& pages, QPrinter& printer)
{
    PrinterSink sink(printer);
    // Without a Paginator, begin must be called here, with the setup stored alongside the pages.
    sink.begin(pages.setup());
    for (int i = 0; i < pages.pageCount(); ++i)
        sink.addPage(Page(*pages.page(i)));
    sink.finish();
}

} // namespace report
