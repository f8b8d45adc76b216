#pragma once

#include "desktop/OleColor.h"

#include <QColor>
#include <QString>

/// Colours as a reader hears or reads them.
namespace Texts {

/// A colour as the user reads it: the Japanese name of a colour close to
/// it with "#RRGGBB" after it ("水色 (#00FFFF)"), "#RRGGBB" alone where
/// no named colour is close, or "システムカラー：" and the system colour's
/// name (its index for one the desktop does not know).
QString colourName(OleColor::Value value);
/// The same for a colour as painted.
QString colourName(const QColor &colour);

/// What a colour slot colours in the main program, as a screen reader
/// reads it after the swatch's name.
QString swatchPurpose(int slot);

} // namespace Texts
