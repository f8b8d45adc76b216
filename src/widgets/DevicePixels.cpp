/*
 * Maps logical boxes to whole device pixels and fills rings there as four bars, bypassing the
 * painter's own scaling.
 */
#include "widgets/DevicePixels.h"

#include <QtMath>

namespace DevicePixels {

QRect deviceRect(const QPainter &painter, const QRectF &box)
{
    const QRectF mapped = painter.deviceTransform().mapRect(box);
    // Edges round to the nearest pixel boundary, as aliased fills do.
    const int left = qRound(mapped.left());
    const int top = qRound(mapped.top());
    const int right = qRound(mapped.right());
    const int bottom = qRound(mapped.bottom());
    // QRect corners are inclusive, hence the -1: at scale 1.5, logical 1 to 4 maps to 1.5 and 6,
    // rounds to 2 and 6, and covers pixels 2 to 5.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int lineWidth(const QPainter &painter)
{
    // Only the horizontal scale counts: 1.5 gives 1, and 0.75 is raised from 0 to 1.
    return qMax(1, qFloor(painter.deviceTransform().m11()));
}

void fillRing(QPainter &painter, const QRectF &box, int thickness, const QColor &colour, int inset)
{
    const QRect ring = deviceRect(painter, box).adjusted(inset, inset, -inset, -inset);
    if (ring.isEmpty())
        return;
    // The cap lets opposite bars meet without leaving the ring: 5 pixels across allows at most 3.
    const int t = qMin(thickness, qMin(ring.width(), ring.height()) / 2 + 1);
    painter.save();
    // Draw in device pixels: undo the painter's whole transform.
    painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
    painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), t), colour);
    painter.fillRect(QRect(ring.left(), ring.bottom() - t + 1, ring.width(), t), colour);
    painter.fillRect(QRect(ring.left(), ring.top(), t, ring.height()), colour);
    painter.fillRect(QRect(ring.right() - t + 1, ring.top(), t, ring.height()), colour);
    painter.restore();
}

} // namespace DevicePixels
