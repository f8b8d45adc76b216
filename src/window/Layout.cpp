#include "window/Layout.h"

#include "desktop/JapaneseFont.h"
#include "desktop/Twips.h"
#include "settings/EnvSettings.h"
#include "widgets/FlexGrid.h"
#include "widgets/Frame.h"
#include "widgets/MonthCalendar.h"
#include "window/Controls.h"
#include "window/Texts.h"
#include "window/frmConfig.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <limits>
#include <optional>

namespace Layout {

namespace {

using enum Kind;
constexpr unsigned TR = Transparent;

// clang-format off
constexpr Control table[] = {
    // One control a row; container and cidx name the frame it stands in
    // ("frmConfig", -1 for the window); left, top, w(idth), h(eight) in twips.
    // name      index         kind          container cidx   left   top     w     h  caption, slot, colour, back, options, maxLength
    // The window's children, front to back.
    {"Frame2",   -1,           Marker,       "frmConfig", -1, 8790, 1935,  120,  135, "", -1, 0x000000FF, 0, None, 0},
    {"Frame1",   10,           Frame,        "frmConfig", -1, 3780,  210, 3690,  450, QT_TRANSLATE_NOOP("Layout", "データ表示方法"), -1, 0, 0, None, 0},
    {"Command1", CancelButton, Button,       "frmConfig", -1, 7500,  510,  585,  255, QT_TRANSLATE_NOOP("Layout", "中止"), -1, 0, 0, None, 0},
    {"Command1", SaveButton,   Button,       "frmConfig", -1, 7500,  240,  585,  255, QT_TRANSLATE_NOOP("Layout", "保存"), -1, 0, 0, None, 0},
    {"Frame1",   4,            Frame,        "frmConfig", -1, 3780, 3480, 4275,  460, QT_TRANSLATE_NOOP("Layout", "接続するデータベースのパス\\ファイル名"), -1, 0, 0, None, 0},
    {"Frame1",   3,            Frame,        "frmConfig", -1, 6420,  870, 1590,  460, QT_TRANSLATE_NOOP("Layout", "詳細部"), -1, 0, 0, None, 0},
    {"Frame1",   2,            Frame,        "frmConfig", -1, 3795, 2985, 4260,  460, QT_TRANSLATE_NOOP("Layout", "カレンダー部"), -1, 0, 0, None, 0},
    {"Frame1",   1,            Frame,        "frmConfig", -1, 3795, 1380, 4245, 1545, QT_TRANSLATE_NOOP("Layout", "スケジュール部"), -1, 0, 0, None, 0},
    {"Frame1",   0,            Frame,        "frmConfig", -1, 3780,  870, 2520,  460, QT_TRANSLATE_NOOP("Layout", "全体"), -1, 0, 0, None, 0},
    {"Spd",      -1,           Grid,         "frmConfig", -1,   45,  315, 3660, 1605, "", -1, 0, 0, None, 0},
    {"Label2",   HintLabel,    PreviewLabel, "frmConfig", -1,   45, 2070, 1545,  195, QT_TRANSLATE_NOOP("Layout", "右ボタン：書式設定"), -1, 0x00FFFF00, 0, TR, 0},
    {"Label2",   DetailLabel,  PreviewLabel, "frmConfig", -1,   90, 2280, 1590, 1695, QT_TRANSLATE_NOOP("Layout", "詳細サンプルデータ"), -1, 0x80000012, 0x00C0FFFF, WordWrap, 0},
    {"Calender", -1,           Calendar,     "frmConfig", -1, 1710, 2115, 1905, 1875, "", -1, 0, 0, None, 0},
    {"Label1",   2,            Label,        "frmConfig", -1, 5670,  705,  780,  240, QT_TRANSLATE_NOOP("Layout", "色の設定"), -1, 0, 0, None, 0},
    {"Line2",    -1,           Line,         "frmConfig", -1, 3780,  780, 3645,   15, "", -1, 0, 0, None, 0},
    {"Label1",   15,           Label,        "frmConfig", -1, 3735,   45, 4380, 3975, QT_TRANSLATE_NOOP("Layout", "  動作設定"), -1, 0, 0, TopCentred, 0},
    {"Label2",   TitleLabel,   PreviewLabel, "frmConfig", -1,    0,   45, 3675,  255, QT_TRANSLATE_NOOP("Layout", "[UserName] xxxx [SystemDate&&Time] xxxx xx"), -1, 0x00FFFF00, 0, TR | Centred, 0},

    // In Frame1(10) "データ表示方法".
    {"Check1",   4,            OptionBox,    "Frame1",    10, 1980,  165, 1650,  240, QT_TRANSLATE_NOOP("Layout", "壁紙吸着の禁止"), EnvSettings::NoAPI, 0, 0, None, 0},
    {"Check1",   2,            OptionBox,    "Frame1",    10,   90,  180, 1905,  240, QT_TRANSLATE_NOOP("Layout", "自分のデータだけ表"), EnvSettings::OnlyMyData, 0, 0, None, 0},

    // In Frame1(4) "接続するデータベースのパス\ファイル名".
    {"Command1", CreateButton, Button,       "Frame1",     4, 3585,  180,  495,  255, QT_TRANSLATE_NOOP("Layout", "作成"), -1, 0, 0, None, 0},
    {"Text1",    0,            TextBox,      "Frame1",     4,   45,  180, 3000,  270, "", EnvSettings::DBPath, 0, 0, None, 0},
    {"Command1", BrowseButton, Button,       "Frame1",     4, 3075,  180,  495,  255, QT_TRANSLATE_NOOP("Layout", "参照"), -1, 0, 0, None, 0},

    // In Frame1(3) "詳細部".
    {"Label1",   11,           Label,        "Frame1",     3,  240,  210,  870,  195, QT_TRANSLATE_NOOP("Layout", "データ背景"), -1, 0, 0, None, 0},
    {"Label5",   9,            Swatch,       "Frame1",     3, 1140,  165,  225,  225, "", EnvSettings::DetailBackColor, 0, 0, None, 0},

    // In Frame1(2) "カレンダー部".
    {"Label1",   6,            Label,        "Frame1",     2, 3150,  225,  600,  195, QT_TRANSLATE_NOOP("Layout", "グリッド"), -1, 0, 0, None, 0},
    {"Label5",   6,            Swatch,       "Frame1",     2, 3780,  180,  225,  225, "", EnvSettings::CalendarGridLines, 0, 0, None, 0},
    {"Label1",   8,            Label,        "Frame1",     2, 1620,  225,  780,  195, QT_TRANSLATE_NOOP("Layout", "日付文字"), -1, 0, 0, None, 0},
    {"Label1",   7,            Label,        "Frame1",     2,  225,  220,  780,  195, QT_TRANSLATE_NOOP("Layout", "曜日文字"), -1, 0, 0, None, 0},
    {"Label5",   8,            Swatch,       "Frame1",     2, 2430,  180,  225,  225, "", EnvSettings::CalendarGridFont, 0, 0, None, 0},
    {"Label5",   7,            Swatch,       "Frame1",     2, 1035,  180,  225,  225, "", EnvSettings::CalendarDayFont, 0, 0, None, 0},

    // In Frame1(1) "スケジュール部".
    {"Check1",   3,            OptionBox,    "Frame1",     1,  945, 1230,  510,  240, QT_TRANSLATE_NOOP("Layout", "3D"), EnvSettings::Grid3D, 0, 0, BoxRight, 0},
    {"Check1",   1,            OptionBox,    "Frame1",     1, 2835, 1230,  690,  240, QT_TRANSLATE_NOOP("Layout", "自動"), EnvSettings::AutoCount, 0, 0, BoxRight | Disabled, 0},
    {"Frame1",   9,            Frame,        "Frame1",     1, 2145,  720, 1950,  460, QT_TRANSLATE_NOOP("Layout", "見出し"), -1, 0, 0, None, 0},
    {"Frame1",   8,            Frame,        "Frame1",     1,   90,  720, 1500,  460, QT_TRANSLATE_NOOP("Layout", "他ユーザデータ"), -1, 0, 0, None, 0},
    {"Frame1",   7,            Frame,        "Frame1",     1, 2160,  225, 1935,  460, QT_TRANSLATE_NOOP("Layout", "自分のデータ"), -1, 0, 0, None, 0},
    {"Frame1",   6,            Frame,        "Frame1",     1,   90,  225, 1875,  460, QT_TRANSLATE_NOOP("Layout", "当日のデータ"), -1, 0, 0, None, 0},
    {"Text1",    1,            TextBox,      "Frame1",     1, 2295, 1200,  330,  270, "", EnvSettings::Maxrow, 0, 0, Disabled, 2},
    {"Line1",    -1,           Line,         "Frame1",     1, 2475, 1335,  315,   15, "", -1, 0, 0, None, 0},
    {"Label1",   14,           Label,        "Frame1",     1, 1890, 1260,  360,  180, QT_TRANSLATE_NOOP("Layout", "行数"), -1, 0, 0, SizedToCaption, 0},
    {"Label1",   3,            Label,        "Frame1",     1,   90, 1260,  600,  195, QT_TRANSLATE_NOOP("Layout", "グリッド"), -1, 0, 0, None, 0},
    {"Label5",   5,            Swatch,       "Frame1",     1,  675, 1230,  225,  225, "", EnvSettings::GridColor, 0, 0, None, 0},

    // In Frame1(9) "見出し".
    {"Label5",   1,            Swatch,       "Frame1",     9,  450,  180,  225,  225, "", EnvSettings::ShadowColor, 0, 0, None, 0},
    {"Label5",   2,            Swatch,       "Frame1",     9, 1125,  180,  225,  220, "", EnvSettings::ShadowText, 0, 0, None, 0},
    {"Label5",   3,            Swatch,       "Frame1",     9, 1620,  180,  225,  220, "", EnvSettings::ShadowDark, 0, 0, None, 0},
    {"Label1",   1,            Label,        "Frame1",     9,   45,  225,  420,  195, QT_TRANSLATE_NOOP("Layout", "背景"), -1, 0, 0, None, 0},
    {"Label1",   16,           Label,        "Frame1",     9, 1395,  220,  285,  195, QT_TRANSLATE_NOOP("Layout", "影"), -1, 0, 0, None, 0},
    {"Label1",   9,            Label,        "Frame1",     9,  720,  225,  375,  195, QT_TRANSLATE_NOOP("Layout", "文字"), -1, 0, 0, None, 0},

    // In Frame1(8) "他ユーザデータ".
    {"Label5",   4,            Swatch,       "Frame1",     8,  885,  180,  225,  225, "", EnvSettings::OtherUserText, 0, 0, None, 0},
    {"Label1",   5,            Label,        "Frame1",     8,  450,  220,  360,  180, QT_TRANSLATE_NOOP("Layout", "文字"), -1, 0, 0, SizedToCaption, 0},

    // In Frame1(7) "自分のデータ".
    {"Check1",   0,            OptionBox,    "Frame1",     7, 1035,  195,  690,  195, QT_TRANSLATE_NOOP("Layout", "Bold"), EnvSettings::MyBold, 0, 0, None, 0},
    {"Label5",   11,           Swatch,       "Frame1",     7,  450,  180,  285,  225, "", EnvSettings::MyDataText, 0, 0, None, 0},
    {"Label1",   10,           Label,        "Frame1",     7,   45,  220,  420,  195, QT_TRANSLATE_NOOP("Layout", "文字"), -1, 0, 0, None, 0},

    // In Frame1(6) "当日のデータ".
    {"Label1",   12,           Label,        "Frame1",     6,  135,  225,  420,  195, QT_TRANSLATE_NOOP("Layout", "背景"), -1, 0, 0, None, 0},
    {"Label5",   12,           Swatch,       "Frame1",     6,  540,  180,  240,  225, "", EnvSettings::CurBackColor, 0, 0, None, 0},
    {"Label1",   13,           Label,        "Frame1",     6,  990,  225,  420,  195, QT_TRANSLATE_NOOP("Layout", "文字"), -1, 0, 0, None, 0},
    {"Label5",   13,           Swatch,       "Frame1",     6, 1395,  180,  240,  225, "", EnvSettings::CurTextColor, 0, 0, None, 0},

    // In Frame1(0) "全体".
    {"Label5",   10,           Swatch,       "Frame1",     0, 2100,  165,  285,  225, "", EnvSettings::TitleForeColor, 0, 0, None, 0},
    {"Label1",   4,            Label,        "Frame1",     0, 1110,  210,  960,  195, QT_TRANSLATE_NOOP("Layout", "タイトル文字"), -1, 0, 0, None, 0},
    {"Label1",   0,            Label,        "Frame1",     0,  165,  210,  375,  195, QT_TRANSLATE_NOOP("Layout", "背景"), -1, 0, 0, None, 0},
    {"Label5",   0,            Swatch,       "Frame1",     0,  570,  165,  285,  225, "", EnvSettings::FormBackColor, 0, 0, None, 0},
};

// The Label1 that captions each swatch, by colour slot (Label5(i) holds slot i).
constexpr int swatchCaptionLabel[EnvSettings::ColourSlotCount] = {
    0, 1, 9, 16, 5, 3, 6, 7, 8, 11, 4, 10, 12, 13,
};

// The designed order of the option boxes, text boxes and buttons, with the
// swatches among them where they stand in reading order (frame by frame,
// top to bottom, left to right), so that Tab walks the panel as it reads.
constexpr const char *focusTable[] = {
    "Check1(2)", "Check1(4)",
    "Label5(0)", "Label5(10)", "Label5(9)",                          // 全体, 詳細部
    "Label5(12)", "Label5(13)", "Label5(11)", "Check1(0)",           // 当日のデータ, 自分のデータ
    "Label5(4)", "Label5(1)", "Label5(2)", "Label5(3)",              // 他ユーザデータ, 見出し
    "Label5(5)", "Check1(3)", "Text1(1)", "Check1(1)",
    "Label5(7)", "Label5(8)", "Label5(6)",                           // カレンダー部
    "Text1(0)", "Command1(2)", "Command1(3)", "Command1(0)", "Command1(1)",
    "Spd", "Calender",                                               // the preview's tables
};
// clang-format on

const Control *find(Kind kind, int index)
{
    for (const Control &row : table)
        if (row.kind == kind && row.index == index)
            return &row;
    return nullptr;
}

} // namespace

std::span<const Control> controls()
{
    return table;
}

std::span<const char *const> focusOrder()
{
    return focusTable;
}

QString qualifiedName(const char *name, int index)
{
    const QString base = QString::fromUtf8(name);
    return index < 0 ? base : QStringLiteral("%1(%2)").arg(base).arg(index);
}

QString shownCaption(const QString &designed)
{
    QString shown;
    shown.reserve(designed.size());
    for (qsizetype i = 0; i < designed.size(); ++i) {
        if (designed.at(i) == u'&') {
            if (i + 1 < designed.size() && designed.at(i + 1) == u'&') {
                shown.append(u'&');
                ++i;
            }
            continue;
        }
        shown.append(designed.at(i));
    }
    return shown;
}

QString translatedCaption(const Control &row)
{
    if (!*row.caption)
        return QString();
    return QCoreApplication::translate("Layout", row.caption);
}

QString swatchCaption(int slot)
{
    const Control *label = find(Kind::Label, swatchCaptionLabel[slot]);
    Q_ASSERT(label);
    return shownCaption(translatedCaption(*label));
}

QString swatchName(int slot)
{
    const Control *swatch = nullptr;
    for (const Control &row : table)
        if (row.kind == Kind::Swatch && row.slot == slot)
            swatch = &row;
    Q_ASSERT(swatch);
    const Control *label = find(Kind::Label, swatchCaptionLabel[slot]);
    Q_ASSERT(label);
    QStringList parts = {shownCaption(translatedCaption(*label))};
    for (int frame = swatch->containerIndex; frame >= 0;) {
        const Control *row = find(Kind::Frame, frame);
        Q_ASSERT(row);
        parts.prepend(shownCaption(translatedCaption(*row)));
        frame = row->containerIndex;
    }
    return parts.join(QStringLiteral("＞"));
}

} // namespace Layout

namespace {

using Layout::Control;

// Qt buttons read "&" as an access-key mark just as the design does, so they
// take the caption as designed; everything else shows the caption as shown.
QString buttonCaption(const Control &row)
{
    return Layout::translatedCaption(row);
}

QString shownCaption(const Control &row)
{
    return Layout::shownCaption(Layout::translatedCaption(row));
}

// One function per kind of control: each makes the control in its container
// and files it under its name in the window.

QWidget *makeFrame(frmConfig &window, const Control &row, QWidget *container)
{
    auto *frame = new Frame(shownCaption(row), container);
    window.Frame1.at(row.index) = frame;
    return frame;
}

QWidget *makeLabel(frmConfig &window, const Control &row, QWidget *container)
{
    auto *label = new QLabel(shownCaption(row), container);
    // Caption labels are opaque in the dialog colour, so Label1(2) hides
    // the stretch of Line2 behind it.
    label->setAutoFillBackground(true);
    label->setTextFormat(Qt::PlainText);
    if (row.options & Layout::TopCentred)
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    window.Label1.at(row.index) = label;
    return label;
}

QWidget *makeSwatch(frmConfig &window, const Control &row, QWidget *container)
{
    auto *swatch = new Swatch(container);
    swatch->setColour(window.settings().colour(row.slot));
    swatch->setName(Layout::swatchName(row.slot), Layout::swatchCaption(row.slot));
    swatch->setPurpose(Texts::swatchPurpose(row.slot));
    window.Label5.at(row.index) = swatch;
    return swatch;
}

QWidget *makePreviewLabel(frmConfig &window, const Control &row, QWidget *container)
{
    auto *label = new PreviewLabel(container);
    label->setText(shownCaption(row));
    label->setTextFormat(Qt::PlainText);
    label->setForeColour(row.colour);
    label->setBackColour(row.back);
    label->setOpaque(!(row.options & Layout::Transparent));
    label->setWordWrap(row.options & Layout::WordWrap);
    label->setAlignment((row.options & Layout::Centred) ? Qt::AlignHCenter | Qt::AlignTop
                                                        : Qt::AlignLeft | Qt::AlignTop);
    label->setCursor(Qt::PointingHandCursor);
    // It paints its caption itself: a reader is given it as the name.
    label->setAccessibleName(shownCaption(row));
    window.Label2.at(row.index) = label;
    return label;
}

QWidget *makeOptionBox(frmConfig &window, const Control &row, QWidget *container)
{
    auto *box = new OptionBox(container);
    box->setText(buttonCaption(row));
    box->setValue(window.settings().flag(row.slot));
    if (row.options & Layout::BoxRight)
        box->setLayoutDirection(Qt::RightToLeft);
    window.Check1.at(row.index) = box;
    return box;
}

// The face a text box draws its line in, before covering() widens it.
constexpr char lineFaceProperty[] = "dravolinLineFace";

// A text box draws its line centred in the box, clipped to the inside of its
// frame: with a face whose line is taller than that (Noto Sans CJK's is),
// the line's lower part is cut, and with it the underline an input method
// asks for under the text being composed. Such a face is drawn smaller, to
// the largest size whose line fits; any other stays at the window's size.
void fitLine(QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    // Qt keeps a pixel free above and below the line inside the frame.
    const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).height() - 2;
    QFont face = edit->font();
    constexpr qreal smallest = 6.0;
    while (QFontMetrics(face).height() > room && face.pointSizeF() > smallest)
        face.setPointSizeF(qMax(smallest, face.pointSizeF() - 0.25));
    edit->setProperty(lineFaceProperty, face);
    edit->setFont(JapaneseFont::covering(face, edit->text()));
}

QWidget *makeTextBox(frmConfig &window, const Control &row, QWidget *container)
{
    auto *edit = new QLineEdit(container);
    const EnvSettings::TextSlot &slot = EnvSettings::textSlots.at(row.slot);
    // No limit means none: not Qt's default of 32767 characters.
    edit->setMaxLength(row.maxLength > 0 ? row.maxLength : std::numeric_limits<int>::max());
    edit->setText(window.settings().text(row.slot));
    // What is typed here may hold letters the window's face lacks, or marks
    // its rules must place: the box then draws with the full font (of the
    // size fitLine() gives the box).
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        edit->setFont(JapaneseFont::covering(edit->property(lineFaceProperty).value<QFont>(), text));
    });
    // A text box has no caption of its own: screen readers name it by the
    // caption the user sees for it.
    // The path box stands alone in its frame, which a reader has named
    // already: the box says what it holds instead of the caption again.
    edit->setAccessibleName(row.slot == EnvSettings::DBPath
                                ? QCoreApplication::translate("Layout", "ファイルのパスまたは接続文字列")
                                : Texts::settingCaption(QString::fromUtf8(slot.key)));
    window.Text1.at(row.index) = edit;
    return edit;
}

QWidget *makeButton(frmConfig &window, const Control &row, QWidget *container)
{
    auto *button = new QPushButton(buttonCaption(row), container);
    // No default or cancel button: Enter and Escape press nothing.
    button->setAutoDefault(false);
    button->setDefault(false);
    window.Command1.at(row.index) = button;
    return button;
}

QWidget *makeLine(frmConfig &window, const Control &row, QWidget *container)
{
    auto *line = new Rule(container);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    // One pixel in the window-text colour.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::WindowText));
    line->setPalette(palette);
    line->setAccessibleName(QCoreApplication::translate("Layout", "区切り線"));
    (QByteArrayView(row.name) == "Line1" ? window.Line1 : window.Line2) = line;
    return line;
}

QWidget *makeGrid(frmConfig &window, const Control &, QWidget *container)
{
    window.Spd = new FlexGrid(container);
    window.Spd->setAccessibleName(QCoreApplication::translate("Layout", "スケジュール一覧のプレビュー"));
    return window.Spd;
}

QWidget *makeCalendar(frmConfig &window, const Control &, QWidget *container)
{
    window.Calender = new MonthCalendar(container);
    window.Calender->setAccessibleName(QCoreApplication::translate("Layout", "カレンダーのプレビュー"));
    return window.Calender;
}

QWidget *makeMarker(frmConfig &window, const Control &row, QWidget *container)
{
    auto *marker = new Marker(container);
    marker->setAutoFillBackground(true);
    QPalette palette = marker->palette();
    palette.setColor(QPalette::Window, OleColor::toQColor(row.colour));
    marker->setPalette(palette);
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    marker->setAccessibleName(QCoreApplication::translate("Layout", "設定箇所の印"));
    window.Frame2 = marker;
    return marker;
}

QWidget *makeControl(frmConfig &window, const Control &row, QWidget *container)
{
    using enum Layout::Kind;
    switch (row.kind) {
    case Frame:
        return makeFrame(window, row, container);
    case Label:
        return makeLabel(window, row, container);
    case Swatch:
        return makeSwatch(window, row, container);
    case PreviewLabel:
        return makePreviewLabel(window, row, container);
    case OptionBox:
        return makeOptionBox(window, row, container);
    case TextBox:
        return makeTextBox(window, row, container);
    case Button:
        return makeButton(window, row, container);
    case Line:
        return makeLine(window, row, container);
    case Grid:
        return makeGrid(window, row, container);
    case Calendar:
        return makeCalendar(window, row, container);
    case Marker:
        return makeMarker(window, row, container);
    }
    Q_UNREACHABLE();
}

// The part of a control its caption is drawn in, in logical pixels; empty
// for controls without a caption. An option box draws its text from the
// style's contents rectangle on, unclipped, so the text may use the spacing
// before the tick box as well, short of a gap that keeps the two apart.
QRect captionRoom(QWidget *widget, const Control &row)
{
    using enum Layout::Kind;
    switch (row.kind) {
    case Label:
    case PreviewLabel:
        return static_cast<QLabel *>(widget)->contentsRect();
    case OptionBox: {
        QStyleOptionButton option;
        option.initFrom(widget);
        option.text = static_cast<QAbstractButton *>(widget)->text();
        const QRect contents = widget->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, widget);
        const QRect indicator =
            widget->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, widget);
        constexpr int gap = 2;
        if (indicator.left() >= contents.right()) // the box stands right of the text
            return QRect(QPoint(contents.left(), contents.top()),
                         QPoint(indicator.left() - 1 - gap, contents.bottom()));
        return QRect(QPoint(indicator.right() + 1 + gap, contents.top()), contents.bottomRight());
    }
    case Button: {
        QStyleOptionButton option;
        option.initFrom(widget);
        option.text = static_cast<QAbstractButton *>(widget)->text();
        return widget->style()->subElementRect(QStyle::SE_PushButtonContents, &option, widget);
    }
    default:
        return QRect();
    }
}

// How the control places its caption in that room: a button centres it.
Qt::Alignment captionAlignment(QWidget *widget, const Control &row)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->alignment();
    return row.kind == Layout::Kind::Button ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
}

// The layout's boxes were measured with the narrow interface font of
// Japanese desktops; where the desktop's font runs wider, the caption gets a
// smaller size rather than being cut.
void fitCaption(QWidget *widget, const Control &row, const QRect &room)
{
    const QString text = shownCaption(row);
    if (text.isEmpty() || room.isEmpty())
        return;
    const QFont fitted = JapaneseFont::fitted(JapaneseFont::covering(widget->font(), text), text, room.size(),
                                              widget->devicePixelRatioF(), captionAlignment(widget, row));
    if (fitted != widget->font())
        widget->setFont(fitted);
}

// What every control takes from its row, whatever its kind.
void place(QWidget *widget, const Control &row)
{
    widget->setObjectName(Layout::qualifiedName(row.name, row.index));
    QRect geometry = Twips::toPixels(row.left, row.top, row.width, row.height);
    if (row.kind == Layout::Kind::Line)
        geometry.setHeight(1);
    widget->setGeometry(geometry);
    // A label sized to its caption takes the caption's width; its height
    // stays as designed, so that the caption keeps its line.
    if (row.options & Layout::SizedToCaption)
        widget->resize(widget->sizeHint().width(), widget->height());
    fitCaption(widget, row, captionRoom(widget, row));
    if (row.kind == Layout::Kind::TextBox)
        fitLine(static_cast<QLineEdit *>(widget));
    if (row.options & Layout::Disabled)
        widget->setEnabled(false);
    // Rows come front first: each new control goes behind those before it.
    widget->lower();
}

// Where the control's drawing begins from the left, in its container's
// coordinates: a label's text, an option box's tick box or text, whichever
// comes first, any other control's edge. Nothing for a label without text.
std::optional<int> drawnLeft(QWidget *widget, const Control &row)
{
    using enum Layout::Kind;
    switch (row.kind) {
    case Label:
    case PreviewLabel: {
        const auto *label = static_cast<QLabel *>(widget);
        if (label->text().isEmpty())
            return std::nullopt;
        const QRect room = label->contentsRect();
        const int advance = QFontMetrics(label->font()).horizontalAdvance(label->text());
        int left = room.left();
        if (label->alignment() & Qt::AlignRight)
            left = room.right() + 1 - advance;
        else if (label->alignment() & Qt::AlignHCenter)
            left = room.left() + (room.width() - advance) / 2;
        return widget->x() + qMax(0, left);
    }
    case OptionBox: {
        QStyleOptionButton option;
        option.initFrom(widget);
        const QRect indicator =
            widget->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, widget);
        return widget->x() + qMin(indicator.left(), captionRoom(widget, row).left());
    }
    case Marker:
        return std::nullopt; // it moves, and stands over the controls it marks
    default:
        return widget->x();
    }
}

// The boxes of the layout may overlap their neighbours to the right (自分の
// データだけ表's box reaches under 壁紙吸着の禁止's tick box, グリッド's over its
// swatch): a caption that fills its own box would touch what stands there.
// Each caption keeps a pixel clear of the next thing drawn to its right,
// and is drawn smaller only where it does not fit short of that.
void keepCaptionsApart(frmConfig &window)
{
    struct Placed {
        QWidget *widget;
        const Control *row;
    };
    QList<Placed> placed;
    for (const Control &row : Layout::controls())
        if (auto *widget = window.findChild<QWidget *>(Layout::qualifiedName(row.name, row.index)))
            placed.append({widget, &row});
    for (const Placed &captioned : placed) {
        using enum Layout::Kind;
        if ((captioned.row->kind != Label && captioned.row->kind != OptionBox) ||
            shownCaption(*captioned.row).isEmpty())
            continue;
        QWidget *const widget = captioned.widget;
        QRect room = captionRoom(widget, *captioned.row);
        if (room.isEmpty())
            continue;
        const QRect inContainer = room.translated(widget->pos());
        // The caption's line, and where its text begins: what stands right of
        // that, beside the line, is its neighbour.
        const std::optional<int> start = captioned.row->kind == OptionBox
                                             ? std::optional<int>(inContainer.left())
                                             : drawnLeft(widget, *captioned.row);
        if (!start)
            continue;
        const int lineHeight = QFontMetrics(widget->font()).height();
        const Qt::Alignment alignment = captionAlignment(widget, *captioned.row);
        int lineTop = inContainer.top() + (inContainer.height() - lineHeight) / 2;
        if (alignment & Qt::AlignTop)
            lineTop = inContainer.top();
        else if (alignment & Qt::AlignBottom)
            lineTop = inContainer.bottom() + 1 - lineHeight;
        const int lineBottom = lineTop + lineHeight - 1;
        int right = inContainer.right();
        for (const Placed &other : placed) {
            const QRect geometry = other.widget->geometry();
            if (other.widget == widget || other.widget->parentWidget() != widget->parentWidget() ||
                geometry.top() > lineBottom || geometry.bottom() < lineTop)
                continue;
            if (const std::optional<int> left = drawnLeft(other.widget, *other.row); left && *left > *start)
                right = qMin(right, *left - 2);
        }
        if (right < inContainer.right()) {
            room.setRight(right - widget->x());
            fitCaption(widget, *captioned.row, room);
        }
    }
}

} // namespace

void frmConfig::buildControls()
{
    setFixedSize(Twips::toPixels(QSize(Layout::innerWidth, Layout::innerHeight)));
    m_backColour = Layout::windowBackColour;

    // The frames come before their children in the table, so a child's
    // frame is always there by the time the child is made.
    for (const Layout::Control &row : Layout::controls()) {
        QWidget *container =
            row.containerIndex < 0 ? static_cast<QWidget *>(this) : Frame1.at(row.containerIndex);
        Q_ASSERT_X(container, "frmConfig::buildControls", row.container);
        place(makeControl(*this, row, container), row);
    }

    keepCaptionsApart(*this);

    // A caption label may reach over the edge of its swatch (グリッド over
    // Label5(5) by a pixel) and would hide a side of its ring: the swatches
    // stand in front of everything else in their frames.
    for (Swatch *swatch : Label5)
        swatch->raise();

    // The row count is the main program's to choose, so its box and 自動
    // are never enabled: they say why, rather than look broken.
    const QString rowCountIsAutomatic =
        tr("表示する行数はメインプログラムが自動で決めるため、ここでは変更できません。");
    for (QWidget *widget : {static_cast<QWidget *>(Text1[EnvSettings::Maxrow]),
                            static_cast<QWidget *>(Check1[EnvSettings::AutoCount]),
                            static_cast<QWidget *>(Label1[Layout::RowCountLabel])})
        widget->setToolTip(rowCountIsAutomatic);

    // The settings controls take the focus in the designed order, then the
    // preview's two tables.
    QWidget *previous = nullptr;
    for (const char *name : Layout::focusOrder()) {
        QWidget *widget = findChild<QWidget *>(QString::fromUtf8(name));
        Q_ASSERT_X(widget, "frmConfig::buildControls", name);
        widget->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}
