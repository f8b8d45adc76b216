#include "colours/Contrast.h"

#include "colours/Linear.h"
#include "settings/EnvSettings.h"

#include <QPalette>
#include <algorithm>

namespace Contrast {

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear::fromByte(rgb.red()) + 0.7152 * Linear::fromByte(rgb.green()) +
           0.0722 * Linear::fromByte(rgb.blue());
}

double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double threshold(Kind kind)
{
    return kind == Kind::Text ? 4.5 : 3.0;
}

const QList<Pair> &pairs()
{
    using namespace EnvSettings;
    // What the preview draws on what (window/Preview.cpp and the grid's and
    // the calendar's painting): the grid's body, the calendar and the two
    // transparent labels all stand on slot 0. The heading's shadow is an
    // edge of the raised look, not a line that tells one cell from another,
    // and is left out; so is the calendar's title, which picks black or
    // white by itself.
    static const QList<Pair> table = {
        {Kind::Text, ShadowText, ShadowColor},        {Kind::Text, OtherUserText, FormBackColor},
        {Kind::Line, GridColor, FormBackColor},       {Kind::Line, CalendarGridLines, FormBackColor},
        {Kind::Text, CalendarDayFont, FormBackColor}, {Kind::Text, CalendarGridFont, FormBackColor},
        {Kind::Text, TitleForeColor, FormBackColor},  {Kind::Text, MyDataText, FormBackColor},
        {Kind::Text, CurTextColor, CurBackColor},     {Kind::Text, std::nullopt, DetailBackColor},
    };
    return table;
}

bool Verdict::passes() const
{
    return ratio >= threshold(pair.kind);
}

QList<Verdict> judge(const std::array<OleColor::Value, EnvSettings::ColourSlotCount> &colours,
                     const QPalette &palette)
{
    QList<Verdict> verdicts;
    for (const Pair &pair : pairs()) {
        Verdict verdict{pair, {}, {}, 1.0};
        verdict.fore = OleColor::toQColor(pair.foreSlot ? colours[*pair.foreSlot] : detailText, palette);
        verdict.back = OleColor::toQColor(colours[pair.backSlot], palette);
        verdict.ratio = ratio(verdict.fore, verdict.back);
        verdicts << verdict;
    }
    return verdicts;
}

QColor adjustLightness(const QColor &colour, const QColor &other, double target)
{
    if (ratio(colour, other) >= target)
        return colour;
    float hue = 0, saturation = 0, lightness = 0;
    colour.toHsl().getHslF(&hue, &saturation, &lightness);
    hue = std::max(hue, 0.0f); // a grey has no hue (-1)
    // Outwards from the colour's own lightness, a thousandth at a time, each
    // step tried on both sides; the first that passes once it is a colour of
    // whole bytes, as the settings hold it, is the nearest.
    constexpr int steps = 1000;
    for (int step = 1; step <= steps; ++step) {
        for (const int side : {-1, 1}) {
            const float candidate = lightness + float(side * step) / steps;
            if (candidate < 0.0f || candidate > 1.0f)
                continue;
            const QColor shifted = QColor::fromHslF(hue, saturation, candidate).toRgb();
            const QColor bytes(shifted.red(), shifted.green(), shifted.blue());
            if (ratio(bytes, other) >= target)
                return bytes;
        }
    }
    // Only a target above 21 gets here.
    return luminance(other) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace Contrast
