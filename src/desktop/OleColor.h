#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

class QPalette;

/// A colour as the settings file and the controls store it: a 32-bit value
/// 0x00BBGGRR (red in the low byte), or 0x800000nn for the system colour of
/// index nn. Kept raw everywhere so that a system colour read from env.ini
/// survives untouched; it only becomes a QColor when something is painted.
namespace OleColor {

using Value = quint32;

/// Index of the system colours the program's widgets are designed with.
enum SystemIndex : quint32 {
    WindowBackground = 5,
    WindowText = 8,
    ApplicationWorkspace = 12,
    Highlight = 13,
    HighlightText = 14,
    ButtonFace = 15,
    ButtonShadow = 16,
    ButtonText = 18,
};

/// The highest system colour index the desktop knows; the ones above are
/// painted in window text.
constexpr quint32 LastSystemIndex = 24;

/// True when the value names a system colour (top byte 0x80).
bool isSystemColour(Value value);

/// The system colour value 0x800000nn for index nn.
constexpr Value systemColour(quint32 index)
{
    return 0x80000000u | (index & 0xFFu);
}

/// The index nn of a system colour value 0x800000nn.
constexpr quint32 systemIndex(Value value)
{
    return value & 0xFFu;
}

/// The colour to paint for a value: 0x00BBGGRR directly, a system colour from
/// the palette's colour of that role (the application palette by default).
QColor toQColor(Value value);
QColor toQColor(Value value, const QPalette &palette);

/// The 0x00BBGGRR value of an RGB colour (alpha is dropped).
Value fromQColor(const QColor &colour);

/// An RGB value as a user reads it: "#RRGGBB" (system colours are named by
/// the window, which has the words for them).
QString hexName(Value value);

} // namespace OleColor
