#include "window/AppIcon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace AppIcon {

namespace {

// The sizes the hicolor theme installs (data/, the install rules).
constexpr int installedSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The largest a title bar or a window switcher shows it, at scale 1.
constexpr int largestShown = 64;

} // namespace

QList<int> sizesFor(qreal devicePixelRatio)
{
    QList<int> sizes;
    for (const int size : installedSizes)
        if (sizes.isEmpty() || size <= largestShown * devicePixelRatio)
            sizes << size;
    return sizes;
}

QIcon icon(qreal devicePixelRatio)
{
    // One bitmap per size rather than one scaled: the drawing sits on a
    // 16-unit grid, and the small sizes keep their lines sharp.
    QIcon result;
    for (const int size : sizesFor(devicePixelRatio)) {
        // Named as PNG and read as nothing else: a reader left to guess
        // loads every image plugin of the system to ask it.
        QImageReader reader(QStringLiteral(":/icons/%1x%1/org.dravolin.Config.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        result.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return result;
}

} // namespace AppIcon
