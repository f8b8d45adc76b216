#include "window/AppIcon.h"

namespace AppIcon {

QIcon icon()
{
    // One bitmap per size rather than one scaled: the drawing sits on a
    // 16-unit grid, and the small sizes keep their lines sharp. Each file is
    // read only when a size near it is first shown.
    QIcon result;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        result.addFile(QStringLiteral(":/icons/%1x%1/org.dravolin.Config.png").arg(size), QSize(size, size));
    return result;
}

} // namespace AppIcon
