/*
 * Appends print elements of each kind to a band, and each call returns the new element so the
 * caller can adjust it further. addField reuses addText with empty text and attaches a value
 * callback. setExpressionField builds the band's expression getter from a column name.
 */
#include "Band.h"

namespace report {

Element& Band::addText(const QRectF& rect, const QString& text, const FontStyle& font, Qt::Alignment align)
{
    Element& e = m_elements.emplace_back();
    e.rect = rect;
    e.text = text;
    e.font = font;
    e.align = align;
    return e;
}

Element& Band::addField(const QRectF& rect, std::function<QString(const PrintContext&)> value, const FontStyle& font,
                        Qt::Alignment align)
{
    Element& e = addText(rect, {}, font, align);
    e.value = std::move(value);
    return e;
}

Element& Band::addLine(const QPointF& from, const QPointF& to, double pen)
{
    Element& e = m_elements.emplace_back();
    e.kind = ElementKind::Line;
    // A line keeps its two ends as the rectangle's corners: from as the top-left and to as the
    // bottom-right.
    e.rect = QRectF(from, to);
    e.pen = pen;
    return e;
}

Element& Band::addBox(const QRectF& rect, const QColor& fill, double pen)
{
    Element& e = m_elements.emplace_back();
    e.kind = ElementKind::Box;
    e.rect = rect;
    e.fill = fill;
    e.pen = pen;
    return e;
}

Element& Band::addImage(const QRectF& rect, const QImage& image)
{
    Element& e = m_elements.emplace_back();
    e.kind = ElementKind::Image;
    e.rect = rect;
    e.image = image;
    return e;
}

Element& Band::addBarcode(const QRectF& rect, std::function<QString(const PrintContext&)> value, const ModuleRule& rule)
{
    Element& e = m_elements.emplace_back();
    e.kind = ElementKind::Barcode;
    e.rect = rect;
    e.value = std::move(value);
    e.barcode = rule;
    return e;
}

void Band::setExpressionField(const QString& field)
{
    // The column index is looked up once per source.
    m_expression = [field, source = static_cast<const RowView*>(nullptr), index = -1](const RowView& row) mutable {
        if (source != &row) {
            source = &row;
            index = row.columnIndex(field);
        }
        // A column that the row lacks gives a null QVariant for every row of that source.
        return index < 0 ? QVariant() : row.value(index);
    };
}

} // namespace report
