#pragma once

// The colour each colour slot shows on the preview, as painted: where the
// slot's colour lands on the mock-up (the first place, for slots that
// colour several).

#include "settings/EnvSettings.h"
#include "widgets/FlexGrid.h"
#include "widgets/MonthCalendar.h"
#include "window/Controls.h"
#include "window/frmConfig.h"

#include <QColor>

namespace PreviewColours {

inline QColor shown(const frmConfig &window, int slot)
{
    using namespace EnvSettings;
    const FlexGrid &grid = *window.Spd;
    const MonthCalendar &calendar = *window.Calender;
    const auto painted = [&window](OleColor::Value value) {
        return OleColor::toQColor(value, window.palette());
    };
    switch (slot) {
    case FormBackColor:
        return painted(window.backColour());
    case ShadowColor:
        return painted(grid.backColorFixed());
    case ShadowText:
        return painted(grid.foreColorFixed());
    case ShadowDark:
        return painted(grid.shadowColor());
    case OtherUserText:
        return grid.cellForeground(3, 0);
    case GridColor:
        return painted(grid.gridColor());
    case CalendarGridLines:
        return painted(calendar.gridLinesColor());
    case CalendarDayFont:
        return painted(calendar.dayFontColor());
    case CalendarGridFont:
        return painted(calendar.gridFontColor());
    case DetailBackColor:
        return painted(window.Label2[2]->backColour());
    case TitleForeColor:
        return painted(window.Label2[1]->foreColour());
    case MyDataText:
        return grid.cellForeground(2, 0);
    case CurBackColor:
        return grid.cellBackground(1, 0);
    case CurTextColor:
        return grid.cellForeground(1, 0);
    }
    return {};
}

} // namespace PreviewColours
