/*
 * Turns pages into paint. loadReportFonts() registers the bundled fonts once, toFont() and
 * metricsFor() give fonts and measurements in page units, cutToBox() trims text to a box with
 * those measurements, and paintPage() replays a page's items on a painter. PdfSink makes its PDF
 * writer and painter only at the first page, paints each page it receives and ends the painter in
 * finish(), so a document without pages makes no writer.
 */
#include "Painting.h"

#include <QDir>
#include <QFontMetricsF>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace report {

bool loadReportFonts()
{
    // The static local runs the lambda once; the result is true when at least one file was
    // registered.
    static const bool loaded = [] {
        const QDir dir(QStringLiteral("/usr/share/fonts/truetype/liberation2"));
        bool any = false;
        for (const QString& file : dir.entryList({QStringLiteral("Liberation*.ttf")}, QDir::Files))
            any = QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0 || any;
        return any;
    }();
    return loaded;
}

QFont toFont(const FontStyle& style)
{
    QFont f(style.family);
    f.setPointSizeF(style.pointSize);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setKerning(false);
    return f;
}

QPageLayout pageLayout(const PageSetup& setup)
{
    // The size is stored turned for landscape, so it is turned back to portrait before conversion;
    // the layout's orientation turns it again.
    const QSizeF portrait = setup.landscape ? setup.size.transposed() : setup.size;
    const QSizeF mm(portrait.width() * 25.4 / kUnitsPerInch, portrait.height() * 25.4 / kUnitsPerInch);
    // A tolerance of 0.05 mm absorbs rounding from the unit conversion, so A4 gets the standard
    // paper size.
    const bool a4 = qAbs(mm.width() - 210) < 0.05 && qAbs(mm.height() - 297) < 0.05;
    const QPageSize paper = a4 ? QPageSize(QPageSize::A4) : QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(paper, setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

namespace {

// Metrics in page units, as the PDF writer and the preview lay text out (96 dpi).
const QFontMetricsF& metricsFor(const FontStyle& style)
{
    // One cache per thread, searched linearly and never shrunk; the metrics sit behind unique_ptr
    // so returned references stay valid when the vector grows.
    thread_local std::vector<std::pair<FontStyle, std::unique_ptr<QFontMetricsF>>> cache;
    for (const auto& [s, m] : cache)
        if (s == style)
            return *m;
    // The image's dots per metre equal units per inch, so measurements come out in page units.
    static QImage device = [] {
        QImage d(1, 1, QImage::Format_RGB32);
        d.setDotsPerMeterX(qRound(kUnitsPerInch / 0.0254));
        d.setDotsPerMeterY(qRound(kUnitsPerInch / 0.0254));
        return d;
    }();
    loadReportFonts();
    cache.emplace_back(style, std::make_unique<QFontMetricsF>(toFont(style), &device));
    return *cache.back().second;
}

// The longest start of `text` whose width fits.
QString cutLine(const QString& text, const QFontMetricsF& m, double width)
{
    if (m.horizontalAdvance(text) <= width)
        return text;
    // Binary search for the longest prefix that fits; rounding mid up lets lo advance and the loop
    // end. Example: six characters of which three fit: mid 3 fits, 5 and 4 do not, giving three.
    // An empty string results when not even one character fits.
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (m.horizontalAdvance(text.left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(lo);
}

} // namespace

QString cutToBox(const QString& text, const FontStyle& style, const QSizeF& box, bool wrap)
{
    const QFontMetricsF& m = metricsFor(style);
    if (!wrap)
        return cutLine(text, m, box.width());
    // At least one line, even for a box lower than a line. Example: height 50 with line spacing 16
    // allows 3 lines.
    const int maxLines = qMax(1, static_cast<int>(box.height() / m.lineSpacing()));
    QStringList lines;
    QString line;
    // simplified() collapses all whitespace, newlines included, so breaks already in the text are
    // not kept.
    for (const QString& word : text.simplified().split(u' ', Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + u' ' + word;
        if (m.horizontalAdvance(candidate) <= box.width()) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        // A word wider than the box is cut to the width and the rest of it dropped.
        line = m.horizontalAdvance(word) <= box.width() ? word : cutLine(word, m, box.width());
        if (lines.size() >= maxLines)
            break;
    }
    if (!line.isEmpty() && lines.size() < maxLines)
        lines << line;
    // Removes lines beyond the limit.
    while (lines.size() > maxLines)
        lines.removeLast();
    return lines.join(u'\n');
}

void paintPage(QPainter& painter, const Page& page)
{
    std::vector<QFont> fonts;
    fonts.reserve(page.fonts.size());
    for (const FontStyle& style : page.fonts)
        fonts.push_back(toFont(style));
    // The font is only set again when it changes between items.
    int currentFont = -1;
    for (const Item& it : page.items) {
        switch (it.kind) {
        case ItemKind::Text:
            if (it.font != currentFont) {
                currentFont = it.font;
                painter.setFont(fonts.at(it.font));
            }
            painter.setPen(QColor::fromRgba(it.colour));
            // Wrapped items carry their line breaks; the others stay on one line.
            painter.drawText(it.rect, static_cast<int>(it.align) | ((it.align & Qt::TextWordWrap) ? 0 : Qt::TextSingleLine), it.text);
            break;
        case ItemKind::Line:
            painter.setPen(QPen(QColor::fromRgba(it.colour), it.pen));
            painter.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        case ItemKind::Rect:
            // A fill of 0 draws no background.
            if (it.fill)
                painter.fillRect(it.rect, QColor::fromRgba(it.fill));
            if (it.pen > 0) {
                painter.setPen(QPen(QColor::fromRgba(it.colour), it.pen));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(it.rect);
            }
            break;
        case ItemKind::Image:
            // An image index outside the page's images draws nothing.
            if (it.image >= 0 && static_cast<size_t>(it.image) < page.images.size())
                painter.drawImage(it.rect, page.images[static_cast<size_t>(it.image)]);
            break;
        }
    }
}

PdfSink::PdfSink(QIODevice& device) : m_device(device) {}

PdfSink::~PdfSink() = default;

void PdfSink::begin(const PageSetup& setup)
{
    m_setup = setup;
    m_pages = 0;
    loadReportFonts();
}

void PdfSink::addPage(Page&& page)
{
    if (!m_writer) {
        m_writer = std::make_unique<QPdfWriter>(&m_device);
        m_writer->setTitle(m_setup.title);
        m_writer->setCreator(QStringLiteral("Bensatonio"));
        // The resolution equals units per inch, so painter coordinates are page units.
        m_writer->setResolution(static_cast<int>(kUnitsPerInch));
        m_writer->setPageLayout(pageLayout(m_setup));
        m_painter = std::make_unique<QPainter>(m_writer.get());
    } else {
        // Later pages start a new PDF page before painting.
        m_writer->newPage();
    }
    paintPage(*m_painter, page);
    ++m_pages;
}

void PdfSink::finish()
{
    // Ending the painter completes the document; the painter is released before the writer it
    // paints on.
    if (m_painter)
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
}

} // namespace report
