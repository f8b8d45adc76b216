#pragma once

#include <QIcon>

/// The program's icon for the window manager's title bar and switcher: the
/// bitmaps installed for the desktop's menu, at the sizes those show it at
/// the window's scale.
namespace AppIcon {

/// The sizes decoded for a window at the device pixel ratio: the theme's
/// sizes up to what a switcher shows (64 pixels at scale 1), and one at
/// least. Each is a bitmap of its own in the window manager's property, so
/// a size nobody shows costs memory for nothing.
QList<int> sizesFor(qreal devicePixelRatio);

QIcon icon(qreal devicePixelRatio = 1.0);

} // namespace AppIcon
