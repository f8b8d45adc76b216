#pragma once

#include "desktop/OleColor.h"
#include "settings/EnvSettings.h"

#include <QColor>
#include <QList>
#include <array>
#include <optional>

class QPalette;

/// How well each text and line of the preview stands out from what it is
/// drawn on, by the contrast ratio of WCAG 2.x: (L1 + 0.05) / (L2 + 0.05)
/// of the two colours' relative luminances, on linearised sRGB.
namespace Contrast {

/// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(const QColor &colour);

/// The contrast ratio of two colours, 1 (the same) to 21 (black on white),
/// whichever of them is the lighter.
double ratio(const QColor &a, const QColor &b);

/// What the foreground of a pair is: a text must be read, a line only seen.
enum class Kind { Text, Line };

/// The ratio a pair must reach: 4.5 for text (every text of the preview is
/// under 14 pt, so none counts as large), 3 for grid and calendar lines.
double threshold(Kind kind);

/// The colour the detail pane's text is drawn in: no setting, the desktop's
/// button text.
constexpr OleColor::Value detailText = OleColor::systemColour(OleColor::ButtonText);

/// One foreground the preview draws on one background, by colour slot.
struct Pair {
    Kind kind;
    /// The colour slot of the foreground; empty for the detail pane's text,
    /// which is detailText.
    std::optional<int> foreSlot;
    int backSlot;
    /// The slot whose colour a user changes to mend the pair: the
    /// foreground's, or the background's where the foreground is no setting.
    int mendSlot() const { return foreSlot ? *foreSlot : backSlot; }
};

/// Every pair the preview draws, in the order of the slots of their
/// foregrounds (the detail pane's text last).
const QList<Pair> &pairs();

/// A pair judged with the colours of the settings.
struct Verdict {
    Pair pair;
    QColor fore;
    QColor back;
    double ratio = 1.0;
    bool passes() const;
};

/// Each pair of pairs() with the colours of the slots, system colours
/// resolved with the palette as the preview resolves them.
QList<Verdict> judge(const std::array<OleColor::Value, EnvSettings::ColourSlotCount> &colours,
                     const QPalette &palette);

/// The colour of the same hue and saturation as `colour` whose lightness is
/// the nearest to its own with which the pair reaches `target` against
/// `other`; `colour` itself when it reaches it already. Black or white
/// always reaches 4.5 against any colour, so there is always one for the
/// thresholds above.
QColor adjustLightness(const QColor &colour, const QColor &other, double target);

} // namespace Contrast
