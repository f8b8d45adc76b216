#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

/// Lines that must stay whole at any scale, drawn on the device's own pixels.
///
/// At a scale of 1.5, a widget may stand half a device pixel off the grid,
/// and a one-pixel pen lands on whichever neighbour rounding picks: a ring
/// then leaves a sliver of what it encloses outside itself, or a side of a
/// box drops out where a line drawn later takes its pixels.
namespace DevicePixels {

/// The rectangle of whole device pixels that box (in the painter's logical
/// coordinates) covers, as the painter rounds a fill of it.
QRect deviceRect(const QPainter &painter, const QRectF &box);

/// Fills a ring thickness device pixels wide along the inside of box
/// (logical coordinates), inset device pixels in from its edge: every side
/// closed, nothing outside box.
void fillRing(QPainter &painter, const QRectF &box, int thickness, const QColor &colour, int inset = 0);

/// The width in device pixels that a line of one logical pixel gets: one
/// at least, and whole.
int lineWidth(const QPainter &painter);

} // namespace DevicePixels
