/*
 * Holds the key and starting value of each colour, text and flag slot in three tables, and turns
 * slot or column numbers into env.ini keys and colours into decimal text.
 */
#include "settings/EnvSettings.h"

namespace EnvSettings {

// A row's position is its slot number, so the order must match ColourIndex.
const std::array<ColourSlot, ColourSlotCount> colourSlots = {{
    {"frmConfig.BackColor", 0x00000000},
    {"Spd.ShadowColor", 0x00800080},
    {"Spd.ShadowText", 0x00FFFFFF},
    {"Spd.ShadowDark", 0x00000000},
    {"Spd.ForeColor", 0x00004000},
    {"Spd.GridColor", 0x00808080},
    {"Calender.GridLinesColor", 0x00FF0000},
    {"Calender.DayFontColor", 0x0000FFFF},
    {"Calender.GridFontColor", 0x00FFFFFF},
    {"Label3.BackColor", 0x00C0FFFF},
    {"TitleForeColor", 0x00FFFF00},
    {"MyData", 0x00FFFF00},
    {"CurBackColor", 0x00FF0000},
    {"CurTextColor", 0x00FFFF00},
}};

const std::array<TextSlot, TextSlotCount> textSlots = {{
    {"DBPath", ""},
    {"Maxrow", "3"},
}};

const std::array<FlagSlot, FlagSlotCount> flagSlots = {{
    {"MyBold", 0},
    {"AutoCount", 1},
    {"OnlyMyData", 0},
    {"Grid3D", 0},
    {"NoAPI", 0},
}};

QString colourKey(int slot)
{
    // at() throws std::out_of_range for a slot outside the table.
    return QString::fromLatin1(colourSlots.at(slot).key);
}

QString textKey(int slot)
{
    return QString::fromLatin1(textSlots.at(slot).key);
}

QString flagKey(int slot)
{
    return QString::fromLatin1(flagSlots.at(slot).key);
}

QString carriedKey(int column)
{
    // Padded with zeros to two digits: 7 gives "W07", 10 gives "W10".
    return QStringLiteral("W%1").arg(column, 2, 10, QLatin1Char('0'));
}

QString colourText(OleColor::Value colour)
{
    return QString::number(qint32(colour));
}

} // namespace EnvSettings
