#pragma once

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace report {

// A Code 128 symbol as libzint encodes it: the bars as runs of modules. A plain value; the
// encoder's own handles live only inside encodeCode128().
struct Code128 {
    struct Bar {
        int start = 0; // first module
        int width = 0; // modules
    };
    int modules = 0; // the symbol's width without quiet zones
    std::vector<Bar> bars;
};

// Nothing when libzint refuses the text (empty, or characters Code 128 cannot carry).
std::optional<Code128> encodeCode128(const QString& text);

// How wide a module may be in a box: the widest up to `maxModule` for which the symbol and
// a quiet zone of `quietModules` each side fit `boxWidth`; 0 when even that is under
// `minModule` (the symbol would not scan). All lengths in one unit.
struct ModuleRule {
    double maxModule = 0;
    double minModule = 0;
    int quietModules = 10;
    double moduleWidth(int modules, double boxWidth) const;
};

// The bars of a symbol drawn in a box with the rule's module width, centred across the box
// and as tall as it; empty when the text has no symbol or it does not fit.
std::vector<QRectF> barcodeBars(const QString& text, const QRectF& box, const ModuleRule& rule);

} // namespace report
