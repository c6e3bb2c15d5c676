/*
 * Sends a report either to the engine's preview window, using the prompter and parent held at
 * construction, or straight to printing.
 */
#include "ScreenAndPrinter.h"

#include <data/Prompter.h>
#include <report/preview/PreviewWindow.h>
#include <report/preview/Printing.h>

namespace reports {

void ScreenAndPrinter::preview(report::Report& report)
{
    report::preview(report, m_prompter, m_parent);
}

void ScreenAndPrinter::print(report::Report& report)
{
    report::printReport(report);
}

} // namespace reports
