#include "texts/ColourNames.h"

#include "settings/EnvSettings.h"

#include <QCoreApplication>
#include <iterator>

namespace Texts {

namespace {

// Our texts are translated in the context they have always had.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Texts)
};

// The desktop's system colours by index, as the colour settings name them.
constexpr const char *systemColourNames[OleColor::LastSystemIndex + 1] = {
    QT_TRANSLATE_NOOP("Texts", "スクロールバー"),
    QT_TRANSLATE_NOOP("Texts", "デスクトップ"),
    QT_TRANSLATE_NOOP("Texts", "アクティブタイトル"),
    QT_TRANSLATE_NOOP("Texts", "非アクティブタイトル"),
    QT_TRANSLATE_NOOP("Texts", "メニュー"),
    QT_TRANSLATE_NOOP("Texts", "ウィンドウ背景"),
    QT_TRANSLATE_NOOP("Texts", "ウィンドウ枠"),
    QT_TRANSLATE_NOOP("Texts", "メニュー文字"),
    QT_TRANSLATE_NOOP("Texts", "ウィンドウ文字"),
    QT_TRANSLATE_NOOP("Texts", "タイトル文字"),
    QT_TRANSLATE_NOOP("Texts", "アクティブ境界"),
    QT_TRANSLATE_NOOP("Texts", "非アクティブ境界"),
    QT_TRANSLATE_NOOP("Texts", "アプリケーション作業域"),
    QT_TRANSLATE_NOOP("Texts", "強調表示"),
    QT_TRANSLATE_NOOP("Texts", "強調表示文字"),
    QT_TRANSLATE_NOOP("Texts", "ボタン表面"),
    QT_TRANSLATE_NOOP("Texts", "ボタン影"),
    QT_TRANSLATE_NOOP("Texts", "淡色文字"),
    QT_TRANSLATE_NOOP("Texts", "ボタン文字"),
    QT_TRANSLATE_NOOP("Texts", "非アクティブタイトル文字"),
    QT_TRANSLATE_NOOP("Texts", "ボタン強調"),
    QT_TRANSLATE_NOOP("Texts", "ボタン濃い影"),
    QT_TRANSLATE_NOOP("Texts", "ボタン明るい面"),
    QT_TRANSLATE_NOOP("Texts", "ヒント文字"),
    QT_TRANSLATE_NOOP("Texts", "ヒント背景"),
};

// Colours a reader names in words, by their red, green and blue. A colour
// is called by the nearest of them when it lies within namedColourReach of
// it; the hex value follows the name in any case.
struct NamedColour {
    int red;
    int green;
    int blue;
    const char *name;
};
constexpr NamedColour namedColours[] = {
    {0x00, 0x00, 0x00, QT_TRANSLATE_NOOP("Texts", "黒")},
    {0x40, 0x40, 0x40, QT_TRANSLATE_NOOP("Texts", "濃い灰色")},
    {0x80, 0x80, 0x80, QT_TRANSLATE_NOOP("Texts", "灰色")},
    {0xC0, 0xC0, 0xC0, QT_TRANSLATE_NOOP("Texts", "薄い灰色")},
    {0xFF, 0xFF, 0xFF, QT_TRANSLATE_NOOP("Texts", "白")},
    {0xFF, 0x00, 0x00, QT_TRANSLATE_NOOP("Texts", "赤")},
    {0x80, 0x00, 0x00, QT_TRANSLATE_NOOP("Texts", "暗い赤")},
    {0xFF, 0x80, 0x00, QT_TRANSLATE_NOOP("Texts", "橙")},
    {0x80, 0x40, 0x00, QT_TRANSLATE_NOOP("Texts", "茶色")},
    {0xFF, 0xFF, 0x00, QT_TRANSLATE_NOOP("Texts", "黄")},
    {0xFF, 0xFF, 0xC0, QT_TRANSLATE_NOOP("Texts", "クリーム色")},
    {0x80, 0x80, 0x00, QT_TRANSLATE_NOOP("Texts", "オリーブ色")},
    {0x00, 0xFF, 0x00, QT_TRANSLATE_NOOP("Texts", "黄緑")},
    {0x00, 0x80, 0x00, QT_TRANSLATE_NOOP("Texts", "緑")},
    {0x00, 0x40, 0x00, QT_TRANSLATE_NOOP("Texts", "深緑")},
    {0x00, 0xFF, 0xFF, QT_TRANSLATE_NOOP("Texts", "水色")},
    {0x00, 0x80, 0x80, QT_TRANSLATE_NOOP("Texts", "青緑")},
    {0x00, 0x00, 0xFF, QT_TRANSLATE_NOOP("Texts", "青")},
    {0x00, 0x00, 0x80, QT_TRANSLATE_NOOP("Texts", "紺")},
    {0xFF, 0x00, 0xFF, QT_TRANSLATE_NOOP("Texts", "赤紫")},
    {0x80, 0x00, 0x80, QT_TRANSLATE_NOOP("Texts", "紫")},
    {0xFF, 0xC0, 0xCB, QT_TRANSLATE_NOOP("Texts", "桃色")},
};
// Far enough to take in a colour picked by eye next to a named one, near
// enough that no colour gets the name of one that looks different.
constexpr int namedColourReach = 40;

// What each colour slot colours in the main program, by slot.
constexpr const char *swatchPurposes[] = {
    QT_TRANSLATE_NOOP("Texts", "メイン画面全体の背景の色です。"),
    QT_TRANSLATE_NOOP("Texts", "スケジュール一覧の見出しの背景の色です。"),
    QT_TRANSLATE_NOOP("Texts", "スケジュール一覧の見出しの文字の色です。"),
    QT_TRANSLATE_NOOP("Texts", "スケジュール一覧の見出しの影の色です。"),
    QT_TRANSLATE_NOOP("Texts", "ほかのユーザーの予定の文字の色です。"),
    QT_TRANSLATE_NOOP("Texts", "スケジュール一覧の罫線の色です。"),
    QT_TRANSLATE_NOOP("Texts", "カレンダーの罫線の色です。"),
    QT_TRANSLATE_NOOP("Texts", "カレンダーの曜日の文字の色です。"),
    QT_TRANSLATE_NOOP("Texts", "カレンダーの日付の文字の色です。"),
    QT_TRANSLATE_NOOP("Texts", "詳細欄の背景の色です。"),
    QT_TRANSLATE_NOOP("Texts", "タイトル行の文字の色です。"),
    QT_TRANSLATE_NOOP("Texts", "自分の予定の文字の色です。"),
    QT_TRANSLATE_NOOP("Texts", "今日の予定の行の背景の色です。"),
    QT_TRANSLATE_NOOP("Texts", "今日の予定の行の文字の色です。"),
};
static_assert(std::size(swatchPurposes) == EnvSettings::ColourSlotCount);

} // namespace

QString colourName(OleColor::Value value)
{
    if (!OleColor::isSystemColour(value))
        return colourName(QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu)));
    const quint32 index = OleColor::systemIndex(value);
    const QString name =
        index <= OleColor::LastSystemIndex ? Tr::tr(systemColourNames[index]) : QString::number(index);
    return Tr::tr("システムカラー：%1").arg(name);
}

QString colourName(const QColor &colour)
{
    const QString hex = OleColor::hexName(OleColor::fromQColor(colour));
    const NamedColour *nearest = nullptr;
    int nearestDistance = namedColourReach * namedColourReach + 1;
    for (const NamedColour &named : namedColours) {
        const int red = colour.red() - named.red;
        const int green = colour.green() - named.green;
        const int blue = colour.blue() - named.blue;
        const int distance = red * red + green * green + blue * blue;
        if (distance < nearestDistance) {
            nearest = &named;
            nearestDistance = distance;
        }
    }
    return nearest ? Tr::tr("%1 (%2)").arg(Tr::tr(nearest->name), hex) : hex;
}

QString swatchPurpose(int slot)
{
    return slot >= 0 && slot < EnvSettings::ColourSlotCount ? Tr::tr(swatchPurposes[slot]) : QString();
}

} // namespace Texts
