#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <vector>

namespace report {

// Layout units: 1/96 inch, the unit report geometry is written in.
constexpr double kUnitsPerInch = 96.0;
constexpr double mmToUnits(double mm) { return mm * kUnitsPerInch / 25.4; }

struct FontStyle {
    QString family = QStringLiteral("Liberation Sans");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

enum class ItemKind : quint8 { Text, Line, Rect, Image };

// One positioned mark on a page, in page units. Texts name their font by index into the
// page's font table; images by index into its image list.
struct Item {
    ItemKind kind = ItemKind::Text;
    quint8 font = 0;
    quint16 align = 0; // Qt::Alignment flags; Qt::TextWordWrap for a text that keeps its line breaks
    QRectF rect;       // a line runs from topLeft to bottomRight
    QRgb colour = 0xFF000000;
    QRgb fill = 0;     // Rect: fill colour, 0 = none
    double pen = 0;    // Line/Rect: pen width, 0 = no outline
    int image = -1;
    quint32 band = 0;  // which printed band of the page drew it (exports make a row of each)
    QString text;
    QVariant data;     // Text: the typed value behind the text (double, QDate), for exports
    friend bool operator==(const Item&, const Item&) = default;
};

// A laid-out page: a compact display list, independent of any painter. Plain value.
struct Page {
    int number = 0;
    QSizeF size; // units
    std::vector<FontStyle> fonts;
    std::vector<QImage> images;
    std::vector<Item> items;

    int fontIndex(const FontStyle& font);
    friend bool operator==(const Page&, const Page&) = default;
    // The texts in reading order of the list (for tests and exports).
    QStringList texts() const;
};

struct PageSetup {
    QSizeF size;   // units
    bool landscape = false;
    QString title; // the document title (spooler, PDF metadata)
};

// Receives pages as soon as each is complete. Whoever drives the layout owns the sink.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void begin(const PageSetup& setup) = 0;
    virtual void addPage(Page&& page) = 0;
    virtual void finish() = 0;
};

// Keeps every page in memory; for tests and small documents.
class PageList : public PageSink {
public:
    void begin(const PageSetup& setup) override { m_setup = setup; m_begun = true; }
    void addPage(Page&& page) override { m_pages.push_back(std::move(page)); }
    void finish() override { m_finished = true; }

    const PageSetup& setup() const { return m_setup; }
    const std::vector<Page>& pages() const { return m_pages; }
    bool begun() const { return m_begun; }
    bool finished() const { return m_finished; }

private:
    PageSetup m_setup;
    std::vector<Page> m_pages;
    bool m_begun = false;
    bool m_finished = false;
};

} // namespace report
