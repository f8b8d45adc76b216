#pragma once

#include <QIcon>

/// The program's icon: the bitmaps installed for the desktop's menu, at every
/// size the hicolor theme installs, so that it is crisp in the title bar and
/// the window switcher at any scale.
namespace AppIcon {
QIcon icon();
}
