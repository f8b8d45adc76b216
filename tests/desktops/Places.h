#pragma once

// Where the window's controls are painted, from the layout table: the tests
// that look at the window from outside find a control by its row.

#include "desktop/Twips.h"
#include "window/Layout.h"

#include <QRect>

namespace Places {

inline const Layout::Control *control(const char *name, int index)
{
    for (const Layout::Control &row : Layout::controls())
        if (qstrcmp(row.name, name) == 0 && row.index == index)
            return &row;
    return nullptr;
}

/// A control's place in the window, in twips: the frames it stands in add up.
inline QRect windowTwips(const Layout::Control &row)
{
    QRect place(row.left, row.top, row.width, row.height);
    for (int frame = row.containerIndex; frame >= 0;) {
        const Layout::Control *container = control("Frame1", frame);
        place.translate(container->left, container->top);
        frame = container->containerIndex;
    }
    return place;
}

/// Where a control is painted, for a window whose inside begins at origin,
/// at the scale, in the pixels of the picture it is painted in.
inline QRect onScreen(const Layout::Control &row, const QPoint &origin = QPoint(), int scale = 1)
{
    const QRect twips = windowTwips(row);
    const QRect logical = Twips::toPixels(twips.left(), twips.top(), twips.width(), twips.height());
    return QRect(origin + logical.topLeft() * scale, logical.size() * scale);
}

} // namespace Places
