#pragma once

// Looking for a colour in a rendered picture: text is drawn with
// antialiasing, so a colour counts as present when some pixel comes within a
// few steps of it in every channel.

#include <QColor>
#include <QImage>
#include <QRect>

namespace Pixels {

inline bool near(QColor a, QColor b, int tolerance = 6)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

/// True when some pixel of the rectangle (image coordinates) shows the colour.
inline bool contains(const QImage &image, const QRect &rect, QColor colour)
{
    const QRect clipped = rect.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (near(image.pixelColor(x, y), colour))
                return true;
    return false;
}

} // namespace Pixels
