/*
 * Converts between raw 32-bit colour values, QColor and text for the user. The top byte decides
 * the path: a system colour is looked up by its index in one table, which supplies both the
 * palette role to paint with and the name to show; other values are split into red, green and blue
 * bytes.
 */
#include "platform/OleColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace OleColor {

namespace {

struct SystemEntry {
    quint32 index;
    QPalette::ColorRole role;
    const char *name;
};

// The system colours of the desktop, by index, on the nearest palette role.
// Indices without a sensible role fall back to window text.
constexpr SystemEntry systemEntries[] = {
    {0, QPalette::Window, "スクロールバー"},
    {1, QPalette::Window, "デスクトップ"},
    {2, QPalette::Highlight, "アクティブタイトル"},
    {3, QPalette::Mid, "非アクティブタイトル"},
    {4, QPalette::Window, "メニュー"},
    {5, QPalette::Base, "ウィンドウ背景"},
    {6, QPalette::Shadow, "ウィンドウ枠"},
    {7, QPalette::WindowText, "メニュー文字"},
    {8, QPalette::Text, "ウィンドウ文字"},
    {9, QPalette::HighlightedText, "タイトル文字"},
    {10, QPalette::Mid, "アクティブ境界"},
    {11, QPalette::Mid, "非アクティブ境界"},
    {12, QPalette::Dark, "アプリケーション作業域"},
    {13, QPalette::Highlight, "強調表示"},
    {14, QPalette::HighlightedText, "強調表示文字"},
    {15, QPalette::Button, "ボタン表面"},
    {16, QPalette::Dark, "ボタン影"},
    {17, QPalette::PlaceholderText, "淡色文字"},
    {18, QPalette::ButtonText, "ボタン文字"},
    {19, QPalette::WindowText, "非アクティブタイトル文字"},
    {20, QPalette::Light, "ボタン強調"},
    {21, QPalette::Shadow, "ボタン濃い影"},
    {22, QPalette::Midlight, "ボタン明るい面"},
    {23, QPalette::ToolTipText, "ヒント文字"},
    {24, QPalette::ToolTipBase, "ヒント背景"},
};

// Null for an index outside the table; callers must supply their own fallback.
const SystemEntry *findSystem(quint32 index)
{
    for (const auto &entry : systemEntries)
        if (entry.index == index)
            return &entry;
    return nullptr;
}

} // namespace

bool isSystemColour(Value value)
{
    // The whole top byte must match: 0x80000005 is a system colour, 0x81000005 is not.
    return (value & 0xFF000000u) == 0x80000000u;
}

Value systemColour(quint32 index)
{
    // Only the low byte is kept, so that a larger index cannot spill into the marker: 0x105 gives
    // 0x80000005.
    return 0x80000000u | (index & 0xFFu);
}

QColor toQColor(Value value)
{
    return toQColor(value, QGuiApplication::palette());
}

QColor toQColor(Value value, const QPalette &palette)
{
    if (isSystemColour(value)) {
        const SystemEntry *entry = findSystem(value & 0xFFu);
        // The active group is used even for a widget in an inactive window, so the colour does not
        // change with the focus.
        return palette.color(QPalette::Active, entry ? entry->role : QPalette::WindowText);
    }
    // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

Value fromQColor(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return Value(rgb.red()) | (Value(rgb.green()) << 8) | (Value(rgb.blue()) << 16);
}

QString describe(Value value)
{
    if (isSystemColour(value)) {
        const SystemEntry *entry = findSystem(value & 0xFFu);
        // An index without an entry is shown as its decimal number: 0x80000030 ends in 48.
        const QString name = entry ? QString::fromUtf8(entry->name) : QStringLiteral("%1").arg(value & 0xFFu);
        return QStringLiteral("システムカラー: %1").arg(name);
    }
    // The bytes are turned round for reading: 0x00FF8000 becomes #0080FF.
    return QString::asprintf("#%02X%02X%02X", value & 0xFFu, (value >> 8) & 0xFFu, (value >> 16) & 0xFFu);
}

} // namespace OleColor
