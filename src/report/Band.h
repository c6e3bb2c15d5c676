#pragma once

#include "Barcode.h"
#include "PageModel.h"
#include "RowSource.h"

#include <QColor>
#include <QImage>
#include <deque>
#include <functional>

namespace report {

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, Child, GroupFooter, Summary, PageFooter };

// What an element's value function sees while its band prints.
struct PrintContext {
    const RowView* row = nullptr; // the current row; for group footers the group's last row
    int page = 0;
};

enum class ElementKind { Text, Line, Box, Image, Barcode };

// A positioned mark of a band, in units relative to the band's top-left corner. A text
// shows `text`, or what `value` returns when it is set.
struct Element {
    ElementKind kind = ElementKind::Text;
    QRectF rect;
    QString text;
    std::function<QString(const PrintContext&)> value;
    // The number or date the text shows, kept beside it so exports can write typed cells.
    std::function<QVariant(const PrintContext&)> data;
    FontStyle font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor colour = Qt::black;
    QColor fill;      // Box and Text: background, invalid = none
    double pen = 1;   // Line and Box outline width
    QImage image;
    bool enabled = true;
    // Text: cut at the box instead of running over it (never shrunk); with `wrap` whole
    // words go on as many lines as the box holds.
    bool cut = false;
    bool wrap = false;
    // Barcode: a Code 128 symbol of the text, drawn as filled bars across the box.
    ModuleRule barcode;
};

class Band;
// Runs before a band prints; it may change the band (height, colour, texts) or clear
// `print` to leave it out. It runs even when the band's height is 0.
using BeforePrint = std::function<void(Band& band, bool& print)>;

// A horizontal strip of a report. Owned by its Report; elements are owned by the band and
// keep their addresses for the band's life, so handlers may hold pointers to them.
class Band {
public:
    Band(BandKind kind, double height) : m_kind(kind), m_height(height) {}

    BandKind kind() const { return m_kind; }
    double height() const { return m_height; }
    void setHeight(double h) { m_height = h; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    QColor colour() const { return m_colour; }
    void setColour(const QColor& c) { m_colour = c; }
    void setBeforePrint(BeforePrint handler) { m_beforePrint = std::move(handler); }
    const BeforePrint& beforePrint() const { return m_beforePrint; }

    // A band printed right after this one whenever this one prints.
    void setChild(Band* child) { m_child = child; }
    Band* child() const { return m_child; }

    Element& addText(const QRectF& rect, const QString& text, const FontStyle& font = {}, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    Element& addField(const QRectF& rect, std::function<QString(const PrintContext&)> value, const FontStyle& font = {},
                      Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    Element& addLine(const QPointF& from, const QPointF& to, double pen = 1);
    Element& addBox(const QRectF& rect, const QColor& fill = {}, double pen = 1);
    Element& addImage(const QRectF& rect, const QImage& image);
    // A Code 128 symbol of what `value` returns; nothing when the text has no symbol that fits.
    Element& addBarcode(const QRectF& rect, std::function<QString(const PrintContext&)> value, const ModuleRule& rule);
    std::deque<Element>& elements() { return m_elements; }
    const std::deque<Element>& elements() const { return m_elements; }

    // Group header: the grouping expression; a change of its value starts a new group.
    void setExpression(std::function<QVariant(const RowView&)> expr) { m_expression = std::move(expr); }
    void setExpressionField(const QString& field);
    const std::function<QVariant(const RowView&)>& expression() const { return m_expression; }
    void setForceNewPage(bool on) { m_forceNewPage = on; }
    bool forceNewPage() const { return m_forceNewPage; }
    void setFooter(Band* footer) { m_footer = footer; }
    Band* footer() const { return m_footer; }

private:
    BandKind m_kind;
    double m_height;
    bool m_enabled = true;
    QColor m_colour;
    BeforePrint m_beforePrint;
    Band* m_child = nullptr;
    std::deque<Element> m_elements;
    std::function<QVariant(const RowView&)> m_expression;
    bool m_forceNewPage = false;
    Band* m_footer = nullptr;
};

} // namespace report
