#pragma once

#include <QString>

namespace report {

class Report;

// Runs the report into a PDF file and returns its page count. The file appears only when
// the whole run succeeded (written beside it, then renamed); a report without pages writes
// no file. Throws on any failure (database, colours, an unwritable target), leaving no file
// at that name.
int writePdf(Report& report, const QString& fileName);

// The report as a spreadsheet: its own when it has one (Report::writeSpreadsheet), else its
// pages laid out and saved as saveXlsx does. False, with no file written, for a report whose
// pages are none. Throws on any failure, leaving no file at that name.
bool writeXlsx(Report& report, const QString& fileName);

// The silent export other modules mail from: true only when the file holds this run's
// complete report; on any failure no file is left at that name (not even an older one)
// and nothing is shown.
bool ExportaRelatorioPDF(Report& report, const QString& fileName);

} // namespace report
