#pragma once

#include <QColor>

/// How a colour looks to a person with a colour-vision deficiency, worked
/// out in linear RGB: protan and deutan by Machado, Oliveira and Fernandes
/// (2009) at full severity, tritan by Brettel, Viénot and Mollon (1997),
/// and achromatopsia as the colour's luminance alone.
namespace ColourVision {

enum class Deficiency {
    None,
    Protan,  ///< no long-wave (red) cones
    Deutan,  ///< no middle-wave (green) cones
    Tritan,  ///< no short-wave (blue) cones
    Achromat ///< no colour at all
};

/// The colour as seen with the deficiency, severity 0 (the colour itself)
/// to 1 (the models' full dichromacy), as whole sRGB bytes; alpha is kept.
QColor simulate(const QColor &colour, Deficiency deficiency, double severity = 1.0);

/// The same in linear RGB, without clamping: the models' own output, which
/// can leave 0..1 a little.
struct Linear3 {
    double r, g, b;
};
Linear3 simulateLinear(Linear3 rgb, Deficiency deficiency);

} // namespace ColourVision
