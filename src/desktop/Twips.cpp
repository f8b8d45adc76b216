/*
 * Applies the single-length conversions to each part separately, so rounding is per part: left 8
 * and width 8 give 1 and 1, though 16 twips is 1 pixel.
 */
#include "desktop/Twips.h"

namespace Twips {

QRect toPixels(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

QPoint toPixels(QPoint twips)
{
    return QPoint(toPixels(twips.x()), toPixels(twips.y()));
}

QSize toPixels(QSize twips)
{
    return QSize(toPixels(twips.width()), toPixels(twips.height()));
}

QPoint fromPixels(QPoint pixels)
{
    return QPoint(fromPixels(pixels.x()), fromPixels(pixels.y()));
}

} // namespace Twips
