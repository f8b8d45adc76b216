#pragma once

// The widths the grid's columns must have, measured from scratch over every
// cell: each column as wide as its widest text, the heading in the grid's
// font and the other rows in bold (which a marked row may take at any
// time), with room for "000" in a column without text and three pixels of
// air on either side.

#include "widgets/FlexGrid.h"

#include <QFontMetrics>
#include <QList>

namespace GridColumns {

inline QList<int> measured(const FlexGrid &grid)
{
    const QFontMetrics metrics(grid.font());
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    QList<int> widths;
    for (int c = 0; c < grid.cols(); ++c) {
        int width = metrics.horizontalAdvance(QStringLiteral("000"));
        for (int r = 0; r < grid.rows(); ++r)
            width =
                qMax(width,
                     (r < grid.fixedRows() ? metrics : boldMetrics).horizontalAdvance(grid.textMatrix(r, c)));
        widths.append(width + 6);
    }
    return widths;
}

inline QList<int> shown(const FlexGrid &grid)
{
    QList<int> widths;
    for (int c = 0; c < grid.cols(); ++c)
        widths.append(grid.columnWidth(c));
    return widths;
}

} // namespace GridColumns
