#pragma once

// Looking for a colour in a rendered picture: text is drawn with
// antialiasing, so a colour counts as present when some pixel comes within a
// few steps of it, the steps of the three channels added up.

#include <QColor>
#include <QImage>
#include <QRect>

namespace Pixels {

inline bool near(QColor a, QColor b, int tolerance)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= tolerance;
}

/// True when some pixel of the rectangle (image coordinates) shows the colour.
inline bool contains(const QImage &image, const QRect &rect, QColor colour, int tolerance = 18)
{
    const QRect clipped = rect.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (near(image.pixelColor(x, y), colour, tolerance))
                return true;
    return false;
}

} // namespace Pixels
