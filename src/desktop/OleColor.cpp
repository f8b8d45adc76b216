#include "desktop/OleColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace OleColor {

namespace {

// The palette role that stands for each system colour of the desktop, by
// index. Indices without a sensible role fall back to window text.
constexpr QPalette::ColorRole systemRoles[LastSystemIndex + 1] = {
    QPalette::Window,          // 0 scroll bar
    QPalette::Window,          // 1 desktop
    QPalette::Highlight,       // 2 active title
    QPalette::Mid,             // 3 inactive title
    QPalette::Window,          // 4 menu
    QPalette::Base,            // 5 window background
    QPalette::Shadow,          // 6 window frame
    QPalette::WindowText,      // 7 menu text
    QPalette::Text,            // 8 window text
    QPalette::HighlightedText, // 9 title text
    QPalette::Mid,             // 10 active border
    QPalette::Mid,             // 11 inactive border
    QPalette::Dark,            // 12 application workspace
    QPalette::Highlight,       // 13 highlight
    QPalette::HighlightedText, // 14 highlight text
    QPalette::Button,          // 15 button face
    QPalette::Dark,            // 16 button shadow
    QPalette::PlaceholderText, // 17 grey text
    QPalette::ButtonText,      // 18 button text
    QPalette::WindowText,      // 19 inactive title text
    QPalette::Light,           // 20 button highlight
    QPalette::Shadow,          // 21 button dark shadow
    QPalette::Midlight,        // 22 button light
    QPalette::ToolTipText,     // 23 tooltip text
    QPalette::ToolTipBase,     // 24 tooltip background
};

} // namespace

bool isSystemColour(Value value)
{
    return (value & 0xFF000000u) == 0x80000000u;
}

QColor toQColor(Value value)
{
    return toQColor(value, QGuiApplication::palette());
}

QColor toQColor(Value value, const QPalette &palette)
{
    if (isSystemColour(value)) {
        const quint32 index = systemIndex(value);
        return palette.color(QPalette::Active,
                             index <= LastSystemIndex ? systemRoles[index] : QPalette::WindowText);
    }
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

Value fromQColor(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return Value(rgb.red()) | (Value(rgb.green()) << 8) | (Value(rgb.blue()) << 16);
}

QString hexName(Value value)
{
    return QString::asprintf("#%02X%02X%02X", value & 0xFFu, (value >> 8) & 0xFFu, (value >> 16) & 0xFFu);
}

} // namespace OleColor
