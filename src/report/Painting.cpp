#include "Painting.h"

#include <QDir>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace report {

bool loadReportFonts()
{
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

namespace {

} // namespace

void paintPage(QPainter& painter, const Page& page)
{
    std::vector<QFont> fonts;
    fonts.reserve(page.fonts.size());
    for (const FontStyle& style : page.fonts)
        fonts.push_back(toFont(style));
    int currentFont = -1;
    for (const Item& it : page.items) {
        switch (it.kind) {
        case ItemKind::Text:
            if (it.font != currentFont) {
                currentFont = it.font;
                painter.setFont(fonts.at(it.font));
            }
            painter.setPen(QColor::fromRgba(it.colour));
            painter.drawText(it.rect, static_cast<int>(it.align) | Qt::TextSingleLine, it.text);
            break;
        case ItemKind::Line:
            painter.setPen(QPen(QColor::fromRgba(it.colour), it.pen));
            painter.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        case ItemKind::Rect:
            if (it.fill)
                painter.fillRect(it.rect, QColor::fromRgba(it.fill));
            if (it.pen > 0) {
                painter.setPen(QPen(QColor::fromRgba(it.colour), it.pen));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(it.rect);
            }
            break;
        case ItemKind::Image:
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
        m_writer->setResolution(static_cast<int>(kUnitsPerInch));
        m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                            m_setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
        m_painter = std::make_unique<QPainter>(m_writer.get());
    } else {
        m_writer->newPage();
    }
    paintPage(*m_painter, page);
    ++m_pages;
}

void PdfSink::finish()
{
    if (m_painter)
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
}

} // namespace report
