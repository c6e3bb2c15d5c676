#pragma once

#include "PageModel.h"

#include <QFont>
#include <QIODevice>
#include <QPageLayout>
#include <memory>

class QPainter;
class QPdfWriter;

namespace report {

// Registers the Liberation fonts with the application once, so every machine lays text
// out with the same metrics. Needs a QGuiApplication. False when the fonts are missing.
bool loadReportFonts();

// Paints one page in page units onto a painter already scaled to units.
void paintPage(QPainter& painter, const Page& page);
// The font a page item's style stands for (kerning off, so measured widths stay the printed ones).
QFont toFont(const FontStyle& style);
// The paper a page setup stands for: A4 when it is A4, else a custom size, without margins.
QPageLayout pageLayout(const PageSetup& setup);
// The text as it fits a box in the given font, cut (never shrunk): one line cut at the
// width, or with `wrap` whole words on as many lines as the height holds, joined by '\n'.
QString cutToBox(const QString& text, const FontStyle& style, const QSizeF& box, bool wrap);

// Writes the pages it receives into a PDF document on a device it does not own (the
// device must stay open until finish()). Nothing is written for a report without pages.
class PdfSink : public PageSink {
public:
    explicit PdfSink(QIODevice& device);
    ~PdfSink() override;

    void begin(const PageSetup& setup) override;
    void addPage(Page&& page) override;
    void finish() override;
    int pageCount() const { return m_pages; }

private:
    QIODevice& m_device;
    PageSetup m_setup;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
};

} // namespace report
