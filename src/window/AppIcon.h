#pragma once

#include <QIcon>

/// The program's icon, painted at 16 x 16 and 32 x 32 so it is crisp in the
/// title bar and in the window switcher.
namespace AppIcon {
QIcon icon();
}
