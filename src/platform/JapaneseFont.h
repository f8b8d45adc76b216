#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

/// A font that renders Japanese text on any system: the family asked for
/// first, then the Japanese fonts found where that one is missing.
namespace JapaneseFont {

/// The proportional gothic face the preview was designed with.
inline constexpr char designFamily[] = "ＭＳ Ｐゴシック";

/// Families to try after the one asked for, best first.
QStringList fallbackFamilies();

/// The family asked for, at the given size, falling back to a Japanese font.
QFont font(const QString &family, qreal pointSize);

} // namespace JapaneseFont
