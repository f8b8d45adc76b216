#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

/// The one Japanese font of the program, chosen once from the families this
/// desktop actually has, and fitted where a text must show whole in a box.
namespace JapaneseFont {

/// The proportional gothic face the preview was designed with.
inline constexpr char designFamily[] = "ＭＳ Ｐゴシック";

/// Starts reading the system's font configuration on a second thread, so
/// that the window's first text does not wait for it; call it before the
/// application object is made. installedFamilies() waits for it to finish.
void prepare();

/// The families that can show Japanese text, as the font database lists
/// them; looked up once and kept for the life of the process.
const QStringList &installedFamilies();

/// The family to draw with when wanted is asked for: wanted itself when it
/// is installed, else the best installed Japanese face (proportional gothic
/// faces first), else wanted, so that the font database's own fallback
/// still has a name to work from. Kept per wanted family.
QString family(const QString &wanted);

/// The chosen family (see family()) at the given size in points. When that
/// family is an installed Japanese face, texts are drawn from its glyphs
/// alone, as they stand: no other face fills in, and none of the face's
/// substitution or positioning rules apply (see covering()).
QFont font(const QString &wanted, qreal pointSize);

/// font itself when it can draw text as it is (every character is in its
/// face and none is a combining mark), or when it is a full font already;
/// else the full font: characters the face lacks come from whichever
/// installed face has them, and marks are placed by the face's rules.
QFont covering(const QFont &font, const QString &text);

/// text as font shows it in the window: where the face draws the backslash
/// as a yen sign (faces made for Japanese systems do, as their code page
/// reads that byte) and the desktop's font, that messages are drawn in, does
/// not, each backslash becomes the full-width reverse solidus, so that it
/// has one shape throughout the window.
QString shownBackslashes(const QFont &font, const QString &text);

/// True when text, drawn in font (sized in points) in a box of the given
/// size in logical pixels, aligned as alignment says (left and centred
/// vertically, as a label draws it, unless it says otherwise), shows whole:
/// no stroke of it lands outside the box, at the given device pixel ratio.
bool fits(const QFont &font, const QString &text, const QSize &box, qreal devicePixelRatio = 1.0,
          Qt::Alignment alignment = Qt::AlignVCenter);

/// font itself when text fits the box, else the largest smaller size of the
/// same face at which it does (down to a floor below which Japanese text is
/// no longer legible; at the floor the text may still be cut).
QFont fitted(const QFont &font, const QString &text, const QSize &box, qreal devicePixelRatio = 1.0,
             Qt::Alignment alignment = Qt::AlignVCenter);

} // namespace JapaneseFont
