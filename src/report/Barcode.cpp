/*
 * Turns a text into Code 128 bars through libzint and places them in a box. encodeCode128 lets
 * libzint build the symbol and its vector output, then converts each vector rectangle back into
 * whole modules. ModuleRule picks a module width for a box, and barcodeBars combines the two,
 * shifting every bar so the symbol sits centred.
 */
#include "Barcode.h"

#include <zint.h>

#include <cmath>
#include <memory>

namespace report {

namespace {

// Hands the symbol back to libzint's own delete, so every early return frees it.
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

} // namespace

std::optional<Code128> encodeCode128(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return std::nullopt;
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    symbol->scale = 1;
    const QByteArray utf8 = text.toUtf8();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), static_cast<int>(utf8.size())) >= ZINT_ERROR)
        return std::nullopt;
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector || symbol->width <= 0)
        return std::nullopt;
    // The vector's x is in its own scale; one module is its width over the symbol's modules.
    const double module = static_cast<double>(symbol->vector->width) / symbol->width;
    Code128 out;
    out.modules = symbol->width;
    // Rounding to whole modules: with a vector 220 wide over 110 modules, a bar at x 22 and width
    // 4 becomes start 11, width 2.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        out.bars.push_back({static_cast<int>(std::lround(r->x / module)), static_cast<int>(std::lround(r->width / module))});
    return out;
}

double ModuleRule::moduleWidth(int modules, double boxWidth) const
{
    if (modules <= 0)
        return 0;
    // Room for the symbol plus a quiet zone each side: 110 modules with 10 quiet modules in a box
    // of 260 give 260 / 130 = 2.
    const double fits = boxWidth / (modules + 2.0 * quietModules);
    const double width = std::min(maxModule, fits);
    // The small tolerance keeps a width that misses minModule only by rounding from being refused.
    return width + 1e-9 < minModule ? 0 : width;
}

std::vector<QRectF> barcodeBars(const QString& text, const QRectF& box, const ModuleRule& rule)
{
    const std::optional<Code128> symbol = encodeCode128(text);
    if (!symbol)
        return {};
    const double module = rule.moduleWidth(symbol->modules, box.width());
    if (module <= 0)
        return {};
    const double left = box.left() + (box.width() - symbol->modules * module) / 2;
    std::vector<QRectF> bars;
    bars.reserve(symbol->bars.size());
    for (const Code128::Bar& b : symbol->bars)
        bars.emplace_back(left + b.start * module, box.top(), b.width * module, box.height());
    return bars;
}

} // namespace report
