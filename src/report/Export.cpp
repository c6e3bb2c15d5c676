/*
 * Runs a report straight into a file: PDF pages go from a Paginator into a PdfSink over a
 * QSaveFile, and the spreadsheet falls back to laying pages into a PageStore and saving them with
 * saveXlsx.
 */
#include "Export.h"

#include "DocumentExport.h"
#include "PageStore.h"
#include "Painting.h"
#include "Paginator.h"
#include "Report.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace report {

int writePdf(Report& report, const QString& fileName)
{
    // Whatever was at that name belongs to an earlier run: it must not survive a failure.
    QFile::remove(fileName);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, file.errorString()).toStdString());
    PdfSink sink(file);
    Paginator layout(report, sink);
    const int pages = layout.run();
    if (pages == 0) {
        // Cancelling discards the partial file, and the earlier one was already removed, so
        // nothing exists at that name.
        file.cancelWriting();
        return 0;
    }
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, file.errorString()).toStdString());
    return pages;
}

bool writeXlsx(Report& report, const QString& fileName)
{
    if (report.writeSpreadsheet(fileName))
        return true;
    QFile::remove(fileName);
    PageStore pages;
    Paginator(report, pages).run();
    if (pages.pageCount() == 0)
        return false;
    saveXlsx(pages, fileName);
    return true;
}

bool ExportaRelatorioPDF(Report& report, const QString& fileName)
{
    try {
        return writePdf(report, fileName) > 0;
    } catch (...) {
        // Every throw, whatever its type, ends as false with the name cleared again.
        QFile::remove(fileName);
        return false;
    }
}

} // namespace report
