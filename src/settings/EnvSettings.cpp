#include "settings/EnvSettings.h"

namespace EnvSettings {

const std::array<ColourSlot, ColourSlotCount> colourSlots = {{
    {"frmConfig.BackColor", 0x00000000, "全体", "背景"},
    {"Spd.ShadowColor", 0x00800080, "スケジュール部 › 見出し", "背景"},
    {"Spd.ShadowText", 0x00FFFFFF, "スケジュール部 › 見出し", "文字"},
    {"Spd.ShadowDark", 0x00000000, "スケジュール部 › 見出し", "影"},
    {"Spd.ForeColor", 0x00004000, "スケジュール部 › 他ユーザデータ", "文字"},
    {"Spd.GridColor", 0x00808080, "スケジュール部", "グリッド"},
    {"Calender.GridLinesColor", 0x00FF0000, "カレンダー部", "グリッド"},
    {"Calender.DayFontColor", 0x0000FFFF, "カレンダー部", "曜日文字"},
    {"Calender.GridFontColor", 0x00FFFFFF, "カレンダー部", "日付文字"},
    {"Label3.BackColor", 0x00C0FFFF, "詳細部", "データ背景"},
    {"TitleForeColor", 0x00FFFF00, "全体", "タイトル文字"},
    {"MyData", 0x00FFFF00, "スケジュール部 › 自分のデータ", "文字"},
    {"CurBackColor", 0x00FF0000, "スケジュール部 › 当日のデータ", "背景"},
    {"CurTextColor", 0x00FFFF00, "スケジュール部 › 当日のデータ", "文字"},
}};

const std::array<TextSlot, TextSlotCount> textSlots = {{
    {"DBPath", ""},
    {"Maxrow", "3"},
}};

const std::array<FlagSlot, FlagSlotCount> flagSlots = {{
    {"MyBold", 0, "Bold"},
    {"AutoCount", 1, "自動"},
    {"OnlyMyData", 0, "自分のデータだけ表"},
    {"Grid3D", 0, "3D"},
    {"NoAPI", 0, "壁紙吸着の禁止"},
}};

QString carriedKey(int column)
{
    return QStringLiteral("W%1").arg(column, 2, 10, QLatin1Char('0'));
}

QString colourText(OleColor::Value colour)
{
    return QString::number(qint32(colour));
}

} // namespace EnvSettings
