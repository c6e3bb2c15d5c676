#pragma once

#include "PdfText.h"

#include <report/Export.h>
#include <reports/Listing.h>
#include <reports/ReportOutput.h>

#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace testsupport {

// Writes what "&Tela" or "&Impressora" would show to a PDF file and reads it back; of a
// listing it also keeps the statement and the parameters it ran with. Owns nothing.
class PdfOutput : public reports::ReportOutput {
public:
    explicit PdfOutput(QString path) : m_path(std::move(path)) {}
    void preview(report::Report& r) override { write(r, 0); }
    void print(report::Report& r) override { write(r, 1); }

    QList<int> tags;
    QStringList pages;
    int pageCount = 0;
    QStringList lines;  // the listing's statement, line by line
    QVariantMap params; // and its parameters
    const report::Report* last = nullptr;
    // Looks at the report once it ran, while it still exists.
    std::function<void(report::Report&)> inspect;
    QString all() const { return pages.join(QString()); }

private:
    void write(report::Report& r, int tag)
    {
        tags << tag;
        last = &r;
        pageCount = report::writePdf(r, m_path);
        pages = pageCount > 0 ? pdfPages(m_path) : QStringList();
        if (auto* listing = dynamic_cast<reports::Listing*>(&r)) {
            lines = listing->query().lines();
            params = listing->query().params();
        }
        if (inspect)
            inspect(r);
    }
    QString m_path;
};

} // namespace testsupport
