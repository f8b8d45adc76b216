#pragma once

// Whether a text shows whole in a box: the text is drawn unclipped into a
// picture with room all around the box, and every stroke found outside the
// box is ink the box would cut.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QtMath>

namespace Ink {

struct Drawn {
    QRect outside; ///< device pixels of the picture, null when nothing spilled
    bool inside = false;
};

/// The text drawn in font into a box of the given size (logical pixels) with
/// the given alignment, at a device pixel ratio.
inline Drawn draw(const QFont &font, const QString &text, const QSize &box, qreal ratio,
                  int alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    constexpr int room = 12;
    QImage image((box + QSize(2 * room, 2 * room)) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(room, room), box), alignment | Qt::TextSingleLine | Qt::TextDontClip,
                         text);
    }
    // The box in device pixels, with the pixels it only partly covers counted in.
    const QRect boxPixels(
        QPoint(qFloor(room * ratio), qFloor(room * ratio)),
        QPoint(qCeil((room + box.width()) * ratio) - 1, qCeil((room + box.height()) * ratio) - 1));
    Drawn drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // A stroke, not the faint edge of antialiasing.
            if (qGray(image.pixel(x, y)) >= 160)
                continue;
            if (boxPixels.contains(x, y))
                drawn.inside = true;
            else
                drawn.outside |= QRect(x, y, 1, 1);
        }
    return drawn;
}

/// A failure message for a spill.
inline QString spill(const QFont &font, const Drawn &drawn)
{
    return QStringLiteral("%1 %2 pt: ink outside the box at device pixels %3,%4 %5x%6")
        .arg(font.family())
        .arg(font.pointSizeF())
        .arg(drawn.outside.x())
        .arg(drawn.outside.y())
        .arg(drawn.outside.width())
        .arg(drawn.outside.height());
}

} // namespace Ink
