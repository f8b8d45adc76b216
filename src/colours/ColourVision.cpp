#include "colours/ColourVision.h"

#include "colours/Linear.h"

#include <array>

namespace ColourVision {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

Linear3 times(const Matrix &m, Linear3 v)
{
    return {m[0][0] * v.r + m[0][1] * v.g + m[0][2] * v.b, m[1][0] * v.r + m[1][1] * v.g + m[1][2] * v.b,
            m[2][0] * v.r + m[2][1] * v.g + m[2][2] * v.b};
}

// Machado, Oliveira and Fernandes 2009, table 1, severity 1.0.
constexpr Matrix machadoProtan = {
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix machadoDeutan = {
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};

// Brettel, Viénot and Mollon 1997 in the cone space of Viénot, Brettel and
// Mollon 1999 (Smith and Pokorny's fundamentals, from linear sRGB): a
// tritan sees S no more, and takes it from L and M on one of two half
// planes through the neutral axis, anchored at 485 nm and at 660 nm; the
// plane between them picks which.
constexpr Matrix lmsFromRgb = {
    {{0.17886, 0.43997, 0.03597}, {0.03380, 0.27515, 0.03621}, {0.00031, 0.00192, 0.01528}}};
constexpr Matrix rgbFromLms = {
    {{8.00533, -12.88195, 11.68065}, {-0.97821, 5.26945, -10.18300}, {-0.04017, -0.39885, 66.48079}}};
constexpr std::array<double, 2> tritanPlane485 = {-0.00213, 0.05477};
constexpr std::array<double, 2> tritanPlane660 = {-0.06195, 0.16826};
constexpr std::array<double, 2> tritanSeparation = {0.34516, -0.65480};

Linear3 brettelTritan(Linear3 rgb)
{
    Linear3 lms = times(lmsFromRgb, rgb);
    const bool first = tritanSeparation[0] * lms.r + tritanSeparation[1] * lms.g >= 0.0;
    const std::array<double, 2> &plane = first ? tritanPlane485 : tritanPlane660;
    lms.b = plane[0] * lms.r + plane[1] * lms.g;
    return times(rgbFromLms, lms);
}

} // namespace

Linear3 simulateLinear(Linear3 rgb, Deficiency deficiency)
{
    switch (deficiency) {
    case Deficiency::None:
        return rgb;
    case Deficiency::Protan:
        return times(machadoProtan, rgb);
    case Deficiency::Deutan:
        return times(machadoDeutan, rgb);
    case Deficiency::Tritan:
        return brettelTritan(rgb);
    case Deficiency::Achromat: {
        const double y = 0.2126 * rgb.r + 0.7152 * rgb.g + 0.0722 * rgb.b;
        return {y, y, y};
    }
    }
    return rgb;
}

QColor simulate(const QColor &colour, Deficiency deficiency, double severity)
{
    if (deficiency == Deficiency::None || severity <= 0.0)
        return colour;
    const QColor rgb = colour.toRgb();
    const Linear3 in{Linear::fromByte(rgb.red()), Linear::fromByte(rgb.green()),
                     Linear::fromByte(rgb.blue())};
    const Linear3 seen = simulateLinear(in, deficiency);
    const double s = severity > 1.0 ? 1.0 : severity;
    const auto mix = [s](double from, double to) { return from + (to - from) * s; };
    return QColor(Linear::toByte(mix(in.r, seen.r)), Linear::toByte(mix(in.g, seen.g)),
                  Linear::toByte(mix(in.b, seen.b)), rgb.alpha());
}

} // namespace ColourVision
