#include "window/AppIcon.h"

namespace AppIcon {

QIcon icon()
{
    // One bitmap per size rather than one scaled: the drawing sits on a
    // 16-unit grid, and the small sizes keep their lines sharp. Decoded once
    // for the process: every window shows the same picture.
    static const QIcon decoded = [] {
        QIcon result;
        for (const int size : {16, 24, 32, 48, 64, 128, 256})
            result.addFile(QStringLiteral(":/icons/%1x%1/org.dravolin.Config.png").arg(size),
                           QSize(size, size));
        return result;
    }();
    return decoded;
}

} // namespace AppIcon
