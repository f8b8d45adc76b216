#include "window/AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace AppIcon {

QIcon icon()
{
    QSvgRenderer drawing(QStringLiteral(":/icons/org.dravolin.Config.svg"));
    QIcon result;
    // Rendered once per size rather than scaled from one bitmap: the drawing
    // sits on a 16-unit grid, and the small sizes keep their lines sharp.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.render(&painter);
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

} // namespace AppIcon
