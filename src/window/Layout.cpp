#include "window/Layout.h"

#include "platform/FlexGrid.h"
#include "platform/MonthCalendar.h"
#include "platform/Twips.h"
#include "settings/EnvSettings.h"
#include "window/Controls.h"
#include "window/frmConfig.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Layout {

namespace {

using enum Kind;
constexpr unsigned TR = Transparent;

// clang-format off
constexpr Control table[] = {
    // The window's children, front to back.
    {"Frame2",   -1, Marker,       "frmConfig", -1, 8790, 1935,  120,  135, "", -1, 0x000000FF, 0, None, 0},
    {"Frame1",   10, Frame,        "frmConfig", -1, 3780,  210, 3690,  450, "データ表示方法", -1, 0, 0, None, 0},
    {"Command1",  1, Button,       "frmConfig", -1, 7500,  510,  585,  255, "中止", -1, 0, 0, None, 0},
    {"Command1",  0, Button,       "frmConfig", -1, 7500,  240,  585,  255, "保存", -1, 0, 0, None, 0},
    {"Frame1",    4, Frame,        "frmConfig", -1, 3780, 3480, 4275,  460, "接続するデータベースのパス\\ファイル名", -1, 0, 0, None, 0},
    {"Frame1",    3, Frame,        "frmConfig", -1, 6420,  870, 1590,  460, "詳細部", -1, 0, 0, None, 0},
    {"Frame1",    2, Frame,        "frmConfig", -1, 3795, 2985, 4260,  460, "カレンダー部", -1, 0, 0, None, 0},
    {"Frame1",    1, Frame,        "frmConfig", -1, 3795, 1380, 4245, 1545, "スケジュール部", -1, 0, 0, None, 0},
    {"Frame1",    0, Frame,        "frmConfig", -1, 3780,  870, 2520,  460, "全体", -1, 0, 0, None, 0},
    {"Spd",      -1, Grid,         "frmConfig", -1,   45,  315, 3660, 1605, "", -1, 0, 0, None, 0},
    {"Label2",    0, PreviewLabel, "frmConfig", -1,   45, 2070, 1545,  195, "右ボタン：書式設定", -1, 0x00FFFF00, 0, TR, 0},
    {"Label2",    2, PreviewLabel, "frmConfig", -1,   90, 2280, 1590, 1695, "詳細サンプルデータ", -1, 0x80000012, 0x00C0FFFF, WordWrap, 0},
    {"Calender", -1, Calendar,     "frmConfig", -1, 1710, 2115, 1905, 1875, "", -1, 0, 0, None, 0},
    {"Label1",    2, Label,        "frmConfig", -1, 5670,  705,  780,  240, "色の設定", -1, 0, 0, None, 0},
    {"Line2",    -1, Line,         "frmConfig", -1, 3780,  780, 3645,   15, "", -1, 0, 0, None, 0},
    {"Label1",   15, Label,        "frmConfig", -1, 3735,   45, 4380, 3975, "  動作設定", -1, 0, 0, TopCentred, 0},
    {"Label2",    1, PreviewLabel, "frmConfig", -1,    0,   45, 3675,  255, "[UserName] xxxx [SystemDate&&Time] xxxx xx", -1, 0x00FFFF00, 0, TR | Centred, 0},

    // In Frame1(10) "データ表示方法".
    {"Check1",    4, OptionBox,    "Frame1", 10, 1980,  165, 1650,  240, "壁紙吸着の禁止", EnvSettings::NoAPI, 0, 0, None, 0},
    {"Check1",    2, OptionBox,    "Frame1", 10,   90,  180, 1905,  240, "自分のデータだけ表", EnvSettings::OnlyMyData, 0, 0, None, 0},

    // In Frame1(4) "接続するデータベースのパス\ファイル名".
    {"Command1",  3, Button,       "Frame1",  4, 3585,  180,  495,  255, "作成", -1, 0, 0, None, 0},
    {"Text1",     0, TextBox,      "Frame1",  4,   45,  180, 3000,  270, "", EnvSettings::DBPath, 0, 0, None, 0},
    {"Command1",  2, Button,       "Frame1",  4, 3075,  180,  495,  255, "参照", -1, 0, 0, None, 0},

    // In Frame1(3) "詳細部".
    {"Label1",   11, Label,        "Frame1",  3,  240,  210,  870,  195, "データ背景", -1, 0, 0, None, 0},
    {"Label5",    9, Swatch,       "Frame1",  3, 1140,  165,  225,  225, "", EnvSettings::DetailBackColor, 0, 0, None, 0},

    // In Frame1(2) "カレンダー部".
    {"Label1",    6, Label,        "Frame1",  2, 3150,  225,  600,  195, "グリッド", -1, 0, 0, None, 0},
    {"Label5",    6, Swatch,       "Frame1",  2, 3780,  180,  225,  225, "", EnvSettings::CalendarGridLines, 0, 0, None, 0},
    {"Label1",    8, Label,        "Frame1",  2, 1620,  225,  780,  195, "日付文字", -1, 0, 0, None, 0},
    {"Label1",    7, Label,        "Frame1",  2,  225,  220,  780,  195, "曜日文字", -1, 0, 0, None, 0},
    {"Label5",    8, Swatch,       "Frame1",  2, 2430,  180,  225,  225, "", EnvSettings::CalendarGridFont, 0, 0, None, 0},
    {"Label5",    7, Swatch,       "Frame1",  2, 1035,  180,  225,  225, "", EnvSettings::CalendarDayFont, 0, 0, None, 0},

    // In Frame1(1) "スケジュール部".
    {"Check1",    3, OptionBox,    "Frame1",  1,  945, 1230,  510,  240, "3D", EnvSettings::Grid3D, 0, 0, BoxRight, 0},
    {"Check1",    1, OptionBox,    "Frame1",  1, 2835, 1230,  690,  240, "自動", EnvSettings::AutoCount, 0, 0, BoxRight | Disabled, 0},
    {"Frame1",    9, Frame,        "Frame1",  1, 2145,  720, 1950,  460, "見出し", -1, 0, 0, None, 0},
    {"Frame1",    8, Frame,        "Frame1",  1,   90,  720, 1500,  460, "他ユーザデータ", -1, 0, 0, None, 0},
    {"Frame1",    7, Frame,        "Frame1",  1, 2160,  225, 1935,  460, "自分のデータ", -1, 0, 0, None, 0},
    {"Frame1",    6, Frame,        "Frame1",  1,   90,  225, 1875,  460, "当日のデータ", -1, 0, 0, None, 0},
    {"Text1",     1, TextBox,      "Frame1",  1, 2295, 1200,  330,  270, "", EnvSettings::Maxrow, 0, 0, Disabled, 2},
    {"Line1",    -1, Line,         "Frame1",  1, 2475, 1335,  315,   15, "", -1, 0, 0, None, 0},
    {"Label1",   14, Label,        "Frame1",  1, 1890, 1260,  360,  180, "行数", -1, 0, 0, SizedToCaption, 0},
    {"Label1",    3, Label,        "Frame1",  1,   90, 1260,  600,  195, "グリッド", -1, 0, 0, None, 0},
    {"Label5",    5, Swatch,       "Frame1",  1,  675, 1230,  225,  225, "", EnvSettings::GridColor, 0, 0, None, 0},

    // In Frame1(9) "見出し".
    {"Label5",    1, Swatch,       "Frame1",  9,  450,  180,  225,  225, "", EnvSettings::ShadowColor, 0, 0, None, 0},
    {"Label5",    2, Swatch,       "Frame1",  9, 1125,  180,  225,  220, "", EnvSettings::ShadowText, 0, 0, None, 0},
    {"Label5",    3, Swatch,       "Frame1",  9, 1620,  180,  225,  220, "", EnvSettings::ShadowDark, 0, 0, None, 0},
    {"Label1",    1, Label,        "Frame1",  9,   45,  225,  420,  195, "背景", -1, 0, 0, None, 0},
    {"Label1",   16, Label,        "Frame1",  9, 1395,  220,  285,  195, "影", -1, 0, 0, None, 0},
    {"Label1",    9, Label,        "Frame1",  9,  720,  225,  375,  195, "文字", -1, 0, 0, None, 0},

    // In Frame1(8) "他ユーザデータ".
    {"Label5",    4, Swatch,       "Frame1",  8,  885,  180,  225,  225, "", EnvSettings::OtherUserText, 0, 0, None, 0},
    {"Label1",    5, Label,        "Frame1",  8,  450,  220,  360,  180, "文字", -1, 0, 0, SizedToCaption, 0},

    // In Frame1(7) "自分のデータ".
    {"Check1",    0, OptionBox,    "Frame1",  7, 1035,  195,  690,  195, "Bold", EnvSettings::MyBold, 0, 0, None, 0},
    {"Label5",   11, Swatch,       "Frame1",  7,  450,  180,  285,  225, "", EnvSettings::MyDataText, 0, 0, None, 0},
    {"Label1",   10, Label,        "Frame1",  7,   45,  220,  420,  195, "文字", -1, 0, 0, None, 0},

    // In Frame1(6) "当日のデータ".
    {"Label1",   12, Label,        "Frame1",  6,  135,  225,  420,  195, "背景", -1, 0, 0, None, 0},
    {"Label5",   12, Swatch,       "Frame1",  6,  540,  180,  240,  225, "", EnvSettings::CurBackColor, 0, 0, None, 0},
    {"Label1",   13, Label,        "Frame1",  6,  990,  225,  420,  195, "文字", -1, 0, 0, None, 0},
    {"Label5",   13, Swatch,       "Frame1",  6, 1395,  180,  240,  225, "", EnvSettings::CurTextColor, 0, 0, None, 0},

    // In Frame1(0) "全体".
    {"Label5",   10, Swatch,       "Frame1",  0, 2100,  165,  285,  225, "", EnvSettings::TitleForeColor, 0, 0, None, 0},
    {"Label1",    4, Label,        "Frame1",  0, 1110,  210,  960,  195, "タイトル文字", -1, 0, 0, None, 0},
    {"Label1",    0, Label,        "Frame1",  0,  165,  210,  375,  195, "背景", -1, 0, 0, None, 0},
    {"Label5",    0, Swatch,       "Frame1",  0,  570,  165,  285,  225, "", EnvSettings::FormBackColor, 0, 0, None, 0},
};

constexpr const char *focusTable[] = {
    "Check1(2)", "Check1(4)", "Check1(0)", "Check1(3)", "Text1(1)", "Check1(1)",
    "Text1(0)", "Command1(2)", "Command1(3)", "Command1(0)", "Command1(1)",
};
// clang-format on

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

QString shownCaption(const char *caption)
{
    const QString designed = QString::fromUtf8(caption);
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

} // namespace Layout

namespace {

// Qt buttons read "&" as an access-key mark just as the design does, so they
// take the caption as designed; everything else shows the caption as shown.
QString buttonCaption(const char *caption)
{
    return QString::fromUtf8(caption);
}

} // namespace

void frmConfig::buildControls()
{
    using Layout::Kind;
    setFixedSize(Twips::toPixels(QSize(Layout::innerWidth, Layout::innerHeight)));
    m_backColour = Layout::windowBackColour;

    QHash<QString, QWidget *> containers;
    containers.insert(QStringLiteral("frmConfig"), this);

    for (const Layout::Control &row : Layout::controls()) {
        QWidget *container = containers.value(Layout::qualifiedName(row.container, row.containerIndex));
        Q_ASSERT_X(container, "frmConfig::buildControls", row.container);
        QWidget *widget = nullptr;
        const QString caption = Layout::shownCaption(row.caption);

        switch (row.kind) {
        case Kind::Frame: {
            auto *frame = new QGroupBox(caption, container);
            Frame1.at(row.index) = frame;
            containers.insert(Layout::qualifiedName(row.name, row.index), frame);
            widget = frame;
            break;
        }
        case Kind::Label: {
            auto *label = new QLabel(caption, container);
            // Caption labels are opaque in the dialog colour, so Label1(2) hides
            // the stretch of Line2 behind it.
            label->setAutoFillBackground(true);
            label->setTextFormat(Qt::PlainText);
            if (row.options & Layout::TopCentred)
                label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            Label1.at(row.index) = label;
            widget = label;
            break;
        }
        case Kind::Swatch: {
            auto *swatch = new Swatch(container);
            const EnvSettings::ColourSlot &slot = EnvSettings::colourSlots.at(row.slot);
            swatch->setProperty("tag", QString::fromUtf8(slot.key));
            swatch->setColour(slot.defaultColour);
            swatch->setDescription(
                QStringLiteral("%1 › %2").arg(QString::fromUtf8(slot.group), QString::fromUtf8(slot.label)));
            Label5.at(row.index) = swatch;
            widget = swatch;
            break;
        }
        case Kind::PreviewLabel: {
            auto *label = new PreviewLabel(container);
            label->setText(caption);
            label->setTextFormat(Qt::PlainText);
            label->setForeColour(row.colour);
            label->setBackColour(row.back);
            label->setOpaque(!(row.options & Layout::Transparent));
            label->setWordWrap(row.options & Layout::WordWrap);
            label->setAlignment((row.options & Layout::Centred) ? Qt::AlignHCenter | Qt::AlignTop
                                                                : Qt::AlignLeft | Qt::AlignTop);
            label->setCursor(Qt::PointingHandCursor);
            Label2.at(row.index) = label;
            widget = label;
            break;
        }
        case Kind::OptionBox: {
            auto *box = new OptionBox(container);
            const EnvSettings::FlagSlot &slot = EnvSettings::flagSlots.at(row.slot);
            box->setText(buttonCaption(slot.caption));
            box->setProperty("tag", QString::fromUtf8(slot.key));
            box->setValue(slot.defaultValue);
            if (row.options & Layout::BoxRight)
                box->setLayoutDirection(Qt::RightToLeft);
            Check1.at(row.index) = box;
            widget = box;
            break;
        }
        case Kind::TextBox: {
            auto *edit = new QLineEdit(container);
            const EnvSettings::TextSlot &slot = EnvSettings::textSlots.at(row.slot);
            edit->setProperty("tag", QString::fromUtf8(slot.key));
            if (row.maxLength > 0)
                edit->setMaxLength(row.maxLength);
            edit->setText(QString::fromUtf8(slot.defaultText));
            Text1.at(row.index) = edit;
            widget = edit;
            break;
        }
        case Kind::Button: {
            auto *button = new QPushButton(buttonCaption(row.caption), container);
            // No default or cancel button: Enter and Escape press nothing.
            button->setAutoDefault(false);
            button->setDefault(false);
            button->setProperty("tag", QString());
            Command1.at(row.index) = button;
            widget = button;
            break;
        }
        case Kind::Line: {
            auto *line = new QFrame(container);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Plain);
            line->setLineWidth(1);
            // One pixel in the window-text colour.
            line->setAutoFillBackground(true);
            QPalette palette = line->palette();
            palette.setColor(QPalette::Window, palette.color(QPalette::WindowText));
            line->setPalette(palette);
            (row.index < 0 && QByteArrayView(row.name) == "Line1" ? Line1 : Line2) = line;
            widget = line;
            break;
        }
        case Kind::Grid:
            Spd = new FlexGrid(container);
            widget = Spd;
            break;
        case Kind::Calendar:
            Calender = new MonthCalendar(container);
            widget = Calender;
            break;
        case Kind::Marker: {
            auto *marker = new QFrame(container);
            marker->setAutoFillBackground(true);
            QPalette palette = marker->palette();
            palette.setColor(QPalette::Window, OleColor::toQColor(row.colour));
            marker->setPalette(palette);
            marker->setAttribute(Qt::WA_TransparentForMouseEvents);
            Frame2 = marker;
            widget = marker;
            break;
        }
        }

        widget->setObjectName(Layout::qualifiedName(row.name, row.index));
        QRect geometry = Twips::toPixels(row.left, row.top, row.width, row.height);
        if (row.kind == Kind::Line)
            geometry.setHeight(1);
        widget->setGeometry(geometry);
        if (row.options & Layout::SizedToCaption)
            widget->adjustSize();
        if (row.options & Layout::Disabled)
            widget->setEnabled(false);
        // Rows come front first: each new control goes behind those before it.
        widget->lower();
    }

    // Only the settings controls take the focus, in the designed order.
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
