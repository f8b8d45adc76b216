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

/// Index of a few system colours the program meets.
enum SystemIndex : quint32 {
    WindowText = 8,
    Highlight = 13,
    HighlightText = 14,
    ButtonFace = 15,
};

/// True when the value names a system colour (top byte 0x80).
bool isSystemColour(Value value);

/// The system colour value 0x800000nn for index nn.
Value systemColour(quint32 index);

/// The colour to paint for a value: 0x00BBGGRR directly, a system colour from
/// the palette's colour of that role (the application palette by default).
QColor toQColor(Value value);
QColor toQColor(Value value, const QPalette &palette);

/// The 0x00BBGGRR value of an RGB colour (alpha is dropped).
Value fromQColor(const QColor &colour);

/// How a user reads the value: "#RRGGBB", or the system colour's name.
QString describe(Value value);

} // namespace OleColor
