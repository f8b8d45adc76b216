#include "widgets/FlexGrid.h"
#include "widgets/MonthCalendar.h"
#include "window/Controls.h"
#include "window/Layout.h"
#include "window/frmConfig.h"

#include <QCoreApplication>

namespace {

using namespace EnvSettings;

constexpr int sampleColumns = 6;

// Today's data, the user's own data, other users' data: rows 1 to 3.
// The words among them are source texts for tr() in the "Preview" context.
// clang-format off
constexpr const char *sampleRows[3][sampleColumns] = {
    {"12/01", "9:21", QT_TRANSLATE_NOOP("Preview", "日"), QT_TRANSLATE_NOOP("Preview", "当日データ"),
     QT_TRANSLATE_NOOP("Preview", "5分後"), "Admin"},
    {"12/02", "9:21", QT_TRANSLATE_NOOP("Preview", "月"), QT_TRANSLATE_NOOP("Preview", "自分のデータ"),
     QT_TRANSLATE_NOOP("Preview", "1日後"), "Admin"},
    {"12/03", "9:21", QT_TRANSLATE_NOOP("Preview", "火"), QT_TRANSLATE_NOOP("Preview", "他人のデータ"),
     QT_TRANSLATE_NOOP("Preview", "2日後"), "Guest"},
};
// clang-format on

QString sampleText(int row, int col)
{
    return QCoreApplication::translate("Preview", sampleRows[row - 1][col]);
}

constexpr qint16 todayRow = 1;
constexpr qint16 ownRow = 2;
constexpr qint16 otherRow = 3;
// Where the current row is left after formatting: below the sample rows.
constexpr qint16 restingRow = 4;

bool ticked(qint16 value)
{
    return value == Ticked;
}

// Sample row 3 as the one tab-separated line the grid's insert takes.
QString otherRowLine()
{
    QStringList cells;
    for (int col = 0; col < sampleColumns; ++col)
        cells.append(sampleText(otherRow, col));
    return cells.join(u'\t');
}

} // namespace

void frmConfig::FillSampleRows()
{
    for (qint16 row = 1; row <= 3; ++row) {
        Spd->setRow(row);
        for (qint16 col = 0; col < sampleColumns; ++col) {
            Spd->setCol(col);
            Spd->setText(sampleText(row, col));
        }
    }
}

void frmConfig::MarkSampleRow(qint16 row)
{
    Spd->setRow(row);
    Spd->setCol(0);
    Spd->setColSel(6);
}

void frmConfig::ApplySettingsToPreview()
{
    // Every slot as a change of it would show it. A change leaves the grid
    // where start-up is to leave it too: current row 4, the range marked
    // from column 0 to 6.
    for (qint16 slot = 0; slot < ColourSlotCount; ++slot)
        ApplyColourSlot(slot, m_settings.colour(slot));
    // OnlyMyData is no look but a row taken out or put back, which its
    // change effect did while env.ini was read; the other flags show nothing.
    ApplyFlagSlot(MyBold, m_settings.flag(MyBold));
    ApplyFlagSlot(Grid3D, m_settings.flag(Grid3D));
    // The calendar's further background takes slot 0 here only, never on a later change.
    m_calendarDayBack = m_settings.colour(FormBackColor);
    Calender->setDayBackColor(previewColour(m_calendarDayBack));
}

void frmConfig::ApplyColourSlot(qint16 slot, OleColor::Value setting)
{
    // As the colour-vision view draws it, while one is on.
    const OleColor::Value value = previewColour(setting);
    switch (slot) {
    case FormBackColor:
        setBackColour(value);
        Calender->setBackColor(value);
        Spd->setBackColorBkg(value);
        Spd->setBackColor(value);
        break;
    case ShadowColor:
        Spd->setBackColorFixed(value);
        break;
    case ShadowText:
        Spd->setForeColorFixed(value);
        break;
    case ShadowDark:
        Spd->setShadowColor(value);
        break;
    case OtherUserText:
        MarkSampleRow(otherRow);
        Spd->setCellForeColor(value);
        Spd->setRow(restingRow);
        break;
    case GridColor:
        Spd->setGridColor(value);
        break;
    case CalendarGridLines:
        Calender->setGridLinesColor(value);
        break;
    case CalendarDayFont:
        Calender->setDayFontColor(value);
        break;
    case CalendarGridFont:
        Calender->setGridFontColor(value);
        break;
    case DetailBackColor:
        Label2[Layout::DetailLabel]->setBackColour(value);
        break;
    case TitleForeColor:
        Label2[Layout::HintLabel]->setForeColour(value);
        Label2[Layout::TitleLabel]->setForeColour(value);
        break;
    case MyDataText:
        MarkSampleRow(ownRow);
        Spd->setCellForeColor(value);
        Spd->setRow(restingRow);
        break;
    case CurBackColor:
        MarkSampleRow(todayRow);
        Spd->setCellBackColor(value);
        Spd->setRow(restingRow);
        break;
    case CurTextColor:
        MarkSampleRow(todayRow);
        Spd->setCellForeColor(value);
        Spd->setRow(restingRow);
        break;
    default:
        break;
    }
}

void frmConfig::ApplyFlagSlot(qint16 slot, qint16 value)
{
    switch (slot) {
    case MyBold:
        MarkSampleRow(ownRow);
        Spd->setCellFontBold(value);
        Spd->setRow(restingRow);
        break;
    case OnlyMyData:
        if (ticked(value)) {
            Spd->removeItem(otherRow);
        } else {
            // The grey state counts as not ticked too, and inserts the row once more.
            Spd->addItem(otherRowLine(), otherRow);
            MarkSampleRow(otherRow);
            Spd->setForeColor(previewColour(m_settings.colour(OtherUserText)));
            Spd->setRow(restingRow);
        }
        break;
    case Grid3D:
        Spd->setGridLines(qint16(value + 1));
        Spd->setGridLinesFixed(qint16(value + 1));
        break;
    default: // AutoCount and NoAPI show nothing in the preview
        break;
    }
}
