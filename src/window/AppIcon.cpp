#include "window/AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace AppIcon {

namespace {

// A calendar leaf with a coloured header and a palette dot: settings for a
// schedule program. Drawn in a few flat colours.
QPixmap paintLeaf(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, size > 16);
    const qreal s = size / 16.0;
    const QRectF sheet(1 * s, 2 * s, 14 * s, 13 * s);
    painter.setPen(QPen(QColor(0x00, 0x00, 0x80), s));
    painter.setBrush(Qt::white);
    painter.drawRect(sheet.adjusted(0.5 * s, 0.5 * s, -0.5 * s, -0.5 * s));
    painter.fillRect(QRectF(1.5 * s, 2.5 * s, 13 * s, 3.5 * s), QColor(0x80, 0x00, 0x80));
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), qMax(1.0, s * 0.75)));
    for (int i = 1; i < 4; ++i)
        painter.drawLine(QPointF(1.5 * s, (6 + i * 2.2) * s), QPointF(14.5 * s, (6 + i * 2.2) * s));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0x00, 0x00));
    painter.drawEllipse(QRectF(9.5 * s, 9.5 * s, 5 * s, 5 * s));
    painter.setBrush(QColor(0xFF, 0xFF, 0x00));
    painter.drawEllipse(QRectF(11 * s, 11 * s, 2 * s, 2 * s));
    return pixmap;
}

} // namespace

QIcon icon()
{
    QIcon result;
    result.addPixmap(paintLeaf(16));
    result.addPixmap(paintLeaf(32));
    return result;
}

} // namespace AppIcon
