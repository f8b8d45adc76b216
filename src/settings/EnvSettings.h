#pragma once

#include "desktop/OleColor.h"

#include <QString>
#include <QtGlobal>
#include <array>

/// The catalogue of the settings that the window edits and env.ini stores:
/// the colour, text and flag slots with their keys and defaults, and the
/// carried values. The values themselves live in the settings model
/// (SettingsModel.h), indexed by slot like the window's control arrays; this
/// is only the description they are built from, and the one place a slot's
/// key is kept. What the user reads
/// (captions, names) is the window's.
namespace EnvSettings {

constexpr int ColourSlotCount = 14;
constexpr int TextSlotCount = 2;
constexpr int FlagSlotCount = 5;
/// Columns of the carried row: W00 to W10.
constexpr int CarriedColumnCount = 11;

/// Flag values: only 1 counts as ticked; 2 is the grey state.
enum FlagValue : qint16 { Unticked = 0, Ticked = 1, Grey = 2 };

struct ColourSlot {
    const char *key;
    OleColor::Value defaultColour;
};

struct TextSlot {
    const char *key;
    const char *defaultText;
};

struct FlagSlot {
    const char *key;
    qint16 defaultValue;
};

/// Colour slots in index order (the order they are written in).
extern const std::array<ColourSlot, ColourSlotCount> colourSlots;
extern const std::array<TextSlot, TextSlotCount> textSlots;
extern const std::array<FlagSlot, FlagSlotCount> flagSlots;

/// Named indices, for the places that mean one slot in particular.
enum ColourIndex : int {
    FormBackColor = 0,
    ShadowColor = 1,
    ShadowText = 2,
    ShadowDark = 3,
    OtherUserText = 4,
    GridColor = 5,
    CalendarGridLines = 6,
    CalendarDayFont = 7,
    CalendarGridFont = 8,
    DetailBackColor = 9,
    TitleForeColor = 10,
    MyDataText = 11,
    CurBackColor = 12,
    CurTextColor = 13,
};
enum TextIndex : int { DBPath = 0, Maxrow = 1 };
enum FlagIndex : int { MyBold = 0, AutoCount = 1, OnlyMyData = 2, Grid3D = 3, NoAPI = 4 };

inline constexpr const char XposKey[] = "Xpos";
inline constexpr const char YposKey[] = "Ypos";

/// The key of colour, text or flag slot i, as env.ini names it.
QString colourKey(int slot);
QString textKey(int slot);
QString flagKey(int slot);

/// The key of a carried column, "W00" to "W10".
QString carriedKey(int column);

/// A colour as env.ini writes it: the value taken as a signed 32-bit number,
/// in decimal ("-2147483633" for the system colour 0x8000000F).
QString colourText(OleColor::Value colour);

} // namespace EnvSettings
