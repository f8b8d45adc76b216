#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

/// Twips (1/1440 inch) to Qt's logical pixels. Layouts are designed in twips
/// at 96 dpi, 15 twips to the pixel; Qt's high-DPI scaling takes care of
/// screens with other densities, so the conversion itself is fixed.
namespace Twips {

constexpr int perPixel = 15;

/// Nearest logical pixel for a twips length.
constexpr int toPixels(int twips)
{
    return twips >= 0 ? (twips + perPixel / 2) / perPixel : -((-twips + perPixel / 2) / perPixel);
}

/// Twips for a logical pixel length.
constexpr int fromPixels(int pixels)
{
    return pixels * perPixel;
}

/// A rectangle given as left, top, width, height in twips.
QRect toPixels(int left, int top, int width, int height);
QPoint toPixels(QPoint twips);
QSize toPixels(QSize twips);
QPoint fromPixels(QPoint pixels);

} // namespace Twips
