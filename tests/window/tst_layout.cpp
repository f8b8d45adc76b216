// The window as the user meets it before any setting is read: controls in
// their places, captions, focus order, keys and defaults.

#include "desktop/Twips.h"
#include "support/Pixels.h"
#include "support/WindowFixture.h"
#include "texts/ColourWords.h"
#include "widgets/FlexGrid.h"
#include "widgets/Frame.h"
#include "widgets/MonthCalendar.h"
#include "window/Controls.h"
#include "window/Texts.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

class LayoutTest : public QObject
{
    Q_OBJECT

private:
    // A control's rectangle in window twips, through every frame around it.
    static QRect windowTwips(const frmConfig &window, const QWidget *widget)
    {
        // mapTo adds up the offsets of the parents in between, so the widget must be a descendant
        // of the window. The offset is found in pixels first and turned into twips once, at the
        // end.
        const QPoint topLeft = widget->mapTo(&window, QPoint(0, 0));
        return QRect(Twips::fromPixels(topLeft),
                     QSize(Twips::fromPixels(widget->width()), Twips::fromPixels(widget->height())));
    }

private slots:
    // Checks the fixed properties on the window as created, then shows it for the icon. The size
    // follows from 15 twips to a pixel: 8130 / 15 = 542 and 4035 / 15 = 269.
    void windowProperties()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.create();
        QCOMPARE(window.windowTitle(), QStringLiteral("<Dravolin> Configration Window"));
        // Every message box the window shows has the program's title.
        QCOMPARE(MessageBox::programTitle(), QStringLiteral("Dravolin 設定"));
        // 8130 x 4035 twips, and the user cannot resize it.
        QCOMPARE(window.size(), QSize(542, 269));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window.windowType(), Qt::Tool); // no task-bar button
        // The icon follows the first frame.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Being exposed does not yet mean that the icon is set, so this waits for it. The 32 pixel
        // size is then checked without a wait: both sizes have to arrive together.
        QTRY_VERIFY(window.windowIcon().availableSizes().contains(QSize(16, 16)));
        QVERIFY(window.windowIcon().availableSizes().contains(QSize(32, 32)));
    }

    // The marker is a direct child of the window, so its geometry and the window's rect() share
    // one coordinate system. Its left edge is at 8790 / 15 = 586 pixels, beyond the window's width
    // of 542, so it stays unseen until something moves it.
    void markerStartsOutOfSight()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.create();
        QCOMPARE(window.Frame2->pos(), Twips::toPixels(QPoint(8790, 1935)));
        QVERIFY(!window.rect().intersects(window.Frame2->geometry()));
        // Red, 120 x 135 twips.
        QCOMPARE(window.Frame2->size(), Twips::toPixels(QSize(120, 135)));
        QCOMPARE(window.Frame2->palette().color(QPalette::Window), QColor(255, 0, 0));
    }

    // Where the swatches stand on the window, through their nested frames:
    // the places the pointer marker is aimed at.
    void swatchWindowPositions_data()
    {
        // The slot is the index into Label5, and the three places are window twips. The rows
        // follow the panel from top to bottom, not the slot numbers. For the first one, 4350 to
        // 4635 is 285 twips, a swatch 19 pixels wide.
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("top");
        QTest::newRow("frmConfig.BackColor") << 0 << 4350 << 4635 << 1035;
        QTest::newRow("TitleForeColor") << 10 << 5880 << 6165 << 1035;
        QTest::newRow("Label3.BackColor") << 9 << 7560 << 7785 << 1035;
        QTest::newRow("CurBackColor") << 12 << 4425 << 4665 << 1785;
        QTest::newRow("MyData") << 11 << 6405 << 6690 << 1785;
        QTest::newRow("Spd.ForeColor") << 4 << 4770 << 4995 << 2280;
        QTest::newRow("Calender.DayFontColor") << 7 << 4830 << 5055 << 3165;
        QTest::newRow("Calender.GridFontColor") << 8 << 6225 << 6450 << 3165;
        QTest::newRow("Calender.GridLinesColor") << 6 << 7575 << 7800 << 3165;
    }

    // Compares left, right and top only; the height is not checked.
    void swatchWindowPositions()
    {
        QFETCH(int, slot);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, top);
        WindowFixture fixture;
        frmConfig &window = fixture.create();
        const QRect twips = windowTwips(window, window.Label5[slot]);
        // One pixel is 15 twips: positions agree to the nearest pixel.
        QVERIFY2(qAbs(twips.left() - left) <= 15, qPrintable(QString::number(twips.left())));
        // QRect::right() is left + width - 1, so the right edge is worked out from the width to
        // match the column.
        QVERIFY2(qAbs(twips.left() + twips.width() - right) <= 15,
                 qPrintable(QString::number(twips.right())));
        QVERIFY2(qAbs(twips.top() - top) <= 15, qPrintable(QString::number(twips.top())));
    }

    // The colour each swatch is created with and what a save would write for it.
    void swatchDefaults_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("writtenAs");
        QTest::addColumn<QColor>("shown");
        // What the swatch colours: its frames, outermost first, and its label.
        QTest::addColumn<QString>("name");
        // What a screen reader says next: what the colour colours on the main screen.
        QTest::addColumn<QString>("purpose");
        QTest::newRow("frmConfig.BackColor") << 0 << "0" << QColor(0, 0, 0) << QStringLiteral("全体＞背景")
                                             << QStringLiteral("メイン画面全体の背景の色です。");
        QTest::newRow("Spd.ShadowColor")
            << 1 << "8388736" << QColor(0x80, 0, 0x80) << QStringLiteral("スケジュール部＞見出し＞背景")
            << QStringLiteral("スケジュール一覧の見出しの背景の色です。");
        QTest::newRow("Spd.ShadowText")
            << 2 << "16777215" << QColor(255, 255, 255) << QStringLiteral("スケジュール部＞見出し＞文字")
            << QStringLiteral("スケジュール一覧の見出しの文字の色です。");
        QTest::newRow("Spd.ShadowDark")
            << 3 << "0" << QColor(0, 0, 0) << QStringLiteral("スケジュール部＞見出し＞影")
            << QStringLiteral("スケジュール一覧の見出しの影の色です。");
        QTest::newRow("Spd.ForeColor")
            << 4 << "16384" << QColor(0, 0x40, 0) << QStringLiteral("スケジュール部＞他ユーザデータ＞文字")
            << QStringLiteral("ほかのユーザーの予定の文字の色です。");
        QTest::newRow("Spd.GridColor")
            << 5 << "8421504" << QColor(0x80, 0x80, 0x80) << QStringLiteral("スケジュール部＞グリッド")
            << QStringLiteral("スケジュール一覧の罫線の色です。");
        QTest::newRow("Calender.GridLinesColor")
            << 6 << "16711680" << QColor(0, 0, 255) << QStringLiteral("カレンダー部＞グリッド")
            << QStringLiteral("カレンダーの罫線の色です。");
        QTest::newRow("Calender.DayFontColor")
            << 7 << "65535" << QColor(255, 255, 0) << QStringLiteral("カレンダー部＞曜日文字")
            << QStringLiteral("カレンダーの曜日の文字の色です。");
        QTest::newRow("Calender.GridFontColor")
            << 8 << "16777215" << QColor(255, 255, 255) << QStringLiteral("カレンダー部＞日付文字")
            << QStringLiteral("カレンダーの日付の文字の色です。");
        QTest::newRow("Label3.BackColor")
            << 9 << "12648447" << QColor(255, 255, 0xC0) << QStringLiteral("詳細部＞データ背景")
            << QStringLiteral("詳細欄の背景の色です。");
        QTest::newRow("TitleForeColor")
            << 10 << "16776960" << QColor(0, 255, 255) << QStringLiteral("全体＞タイトル文字")
            << QStringLiteral("タイトル行の文字の色です。");
        QTest::newRow("MyData") << 11 << "16776960" << QColor(0, 255, 255)
                                << QStringLiteral("スケジュール部＞自分のデータ＞文字")
                                << QStringLiteral("自分の予定の文字の色です。");
        QTest::newRow("CurBackColor")
            << 12 << "16711680" << QColor(0, 0, 255) << QStringLiteral("スケジュール部＞当日のデータ＞背景")
            << QStringLiteral("今日の予定の行の背景の色です。");
        QTest::newRow("CurTextColor")
            << 13 << "16776960" << QColor(0, 255, 255) << QStringLiteral("スケジュール部＞当日のデータ＞文字")
            << QStringLiteral("今日の予定の行の文字の色です。");
    }

    void swatchDefaults()
    {
        QFETCH(int, slot);
        QFETCH(QString, writtenAs);
        QFETCH(QColor, shown);
        QFETCH(QString, name);
        QFETCH(QString, purpose);
        WindowFixture fixture;
        frmConfig &window = fixture.create();
        QCOMPARE(EnvSettings::colourText(window.settings().colour(slot)), writtenAs);
        // Its tooltip gives its name and its colour, its accessible name the
        // last part of the name (the frames are said as the groups a reader
        // comes into) and its colour; a reader hears what the colour colours
        // next, not the name again.
        const QString described = name + QStringLiteral("：") + Texts::colourName(shown);
        QVERIFY(described.endsWith(shown.name(QColor::HexRgb).toUpper() + u')'));
        // The command line, which has no layout to build the name from,
        // keeps its own list of the names: it must say what the window says.
        QCOMPARE(ColourWords::slotName(slot), name);
        // The defaults' two pairs that are hard to read say so after it, in
        // both of their swatches (the contrast tests check the words).
        const QString tip = window.Label5[slot]->toolTip();
        const QString description =
            QAccessible::queryAccessibleInterface(window.Label5[slot])->text(QAccessible::Description);
        QCOMPARE(tip.section(u'\n', 0, 0), described);
        const int warnings = slot == EnvSettings::FormBackColor ? 2
                             : slot == EnvSettings::OtherUserText || slot == EnvSettings::CalendarGridLines
                                 ? 1
                                 : 0;
        QCOMPARE(tip.count(QStringLiteral("コントラスト比")), warnings);
        QCOMPARE(description.count(QStringLiteral("コントラスト比")), warnings);
        QCOMPARE(window.Label5[slot]->accessibleName(), described.section(QStringLiteral("＞"), -1));
        QVERIFY2(warnings ? description.startsWith(purpose) : description == purpose,
                 qPrintable(description));
        // What the user sees in the middle of the swatch.
        const QImage image = window.Label5[slot]->grab().toImage();
        QCOMPARE(QColor(image.pixel(image.width() / 2, image.height() / 2)), shown);
    }

    void systemColourIsNamed()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.create();
        window.settings().setColour(5, 0x8000000F);
        QTRY_COMPARE(window.Label5[5]->toolTip(),
                     QStringLiteral("スケジュール部＞グリッド：システムカラー：ボタン表面"));
        window.settings().setColour(5, 0x00123456);
        // A dark grid on the black background is hard to see, and says so after its name.
        QTRY_COMPARE(window.Label5[5]->toolTip().section(u'\n', 0, 0),
                     QStringLiteral("スケジュール部＞グリッド：#563412"));
        QCOMPARE(window.Label5[5]->accessibleName(), QStringLiteral("グリッド：#563412"));
    }

    void boxesAndTexts()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.create();
        const QStringList captions = {"Bold", "自動", "自分のデータだけ表", "3D", "壁紙吸着の禁止"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(window.Check1[i]->text(), captions[i]);
            QVERIFY(window.Check1[i]->isTristate());
            QCOMPARE(window.settings().flag(i), qint16(i == 1 ? 1 : 0));
            QCOMPARE(window.Check1[i]->isEnabled(), i != 1);
        }
        QCOMPARE(window.Check1[1]->checkState(), Qt::Checked);
        QCOMPARE(window.settings().text(0), QString());
        QCOMPARE(window.settings().text(1), QStringLiteral("3"));
        QCOMPARE(window.Text1[1]->maxLength(), 2);
        QVERIFY(!window.Text1[1]->isEnabled());
        QVERIFY(window.Text1[0]->isEnabled());
        QCOMPARE(window.settings().xpos(), QString());
        QCOMPARE(window.settings().ypos(), QString());
        const QStringList buttons = {"保存", "中止", "参照", "作成"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(window.Command1[i]->text(), buttons[i]);
    }

    // Compares captions exactly, leading blanks included, and checks which places of the Frame1
    // array are filled.
    void captionsShowAsDesigned()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.create();
        // The doubled ampersand shows as one, with no access key.
        QCOMPARE(window.Label2[1]->text(), QStringLiteral("[UserName] xxxx [SystemDate&Time] xxxx xx"));
        QCOMPARE(window.Label2[0]->text(), QStringLiteral("右ボタン：書式設定"));
        QCOMPARE(window.Label2[2]->text(), QStringLiteral("詳細サンプルデータ"));
        QCOMPARE(window.Label1[15]->text(), QStringLiteral("  動作設定"));
        QCOMPARE(window.Frame1[4]->caption(), QStringLiteral("接続するデータベースのパス\\ファイル名"));
        // There is no frame with index 5, so code that walks Frame1 must expect a null pointer
        // there.
        QVERIFY(window.Frame1[5] == nullptr);
        for (int i : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10})
            QVERIFY(window.Frame1[i] != nullptr);
    }

    // Qt paints siblings in the order of children(), so the last child is in front; raise() and
    // lower() move a widget within that list. Creating the controls in another order would
    // therefore change what covers what.
    void stackingOrder()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.create();
        QStringList backToFront;
        // Children that are windows themselves are left out, as they take no part in the stacking
        // inside this one.
        for (QObject *child : window.children())
            if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow())
                backToFront.append(widget->objectName());
        const QStringList frontToBack = {
            "Frame2",    "Frame1(10)", "Command1(1)", "Command1(0)", "Frame1(4)", "Frame1(3)",
            "Frame1(2)", "Frame1(1)",  "Frame1(0)",   "Spd",         "Label2(0)", "Label2(2)",
            "Calender",  "Label1(2)",  "Line2",       "Label1(15)",  "Label2(1)"};
        QStringList expected = frontToBack;
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(backToFront, expected);
        // The heading "色の設定" hides the stretch of the line it covers.
        const QPoint onHeading = window.Label1[2]->geometry().center();
        // The point has the x of the heading and the y of the line, where the two overlap. childAt
        // returns the front one, so this proves the order by its effect as well.
        QCOMPARE(window.childAt(QPoint(onHeading.x(), window.Line2->y())), window.Label1[2]);
    }

    // Tab walks the panel as it reads, frame by frame, swatches included;
    // the option boxes, text boxes and buttons keep their designed order,
    // and the preview's grid and calendar follow the last button.
    void tabWalksTheSettingsInOrder()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.create();
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.Check1[2]->setFocus();
        QStringList visited = {QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 25; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget()->objectName());
        }
        // Disabled boxes (Text1(1), Check1(1)) are passed over, and it goes round.
        const QStringList expected = {
            "Check1(2)",  "Check1(4)",   "Label5(0)",   "Label5(10)",  "Label5(9)",   "Label5(12)",
            "Label5(13)", "Label5(11)",  "Check1(0)",   "Label5(4)",   "Label5(1)",   "Label5(2)",
            "Label5(3)",  "Label5(5)",   "Check1(3)",   "Label5(7)",   "Label5(8)",   "Label5(6)",
            "Text1(0)",   "Command1(2)", "Command1(3)", "Command1(0)", "Command1(1)", "Spd",
            "Calender",   "Check1(2)"};
        QCOMPARE(visited, expected);
        QStringList designed = visited;
        designed.removeIf([](const QString &name) { return name.startsWith(u"Label5"); });
        QCOMPARE(designed,
                 (QStringList{"Check1(2)", "Check1(4)", "Check1(0)", "Check1(3)", "Text1(0)", "Command1(2)",
                              "Command1(3)", "Command1(0)", "Command1(1)", "Spd", "Calender", "Check1(2)"}));
    }

    // Space and Enter on a focused swatch open the colour dialog, as a click does.
    void keysPressASwatch_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void keysPressASwatch()
    {
        QFETCH(int, key);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Swatch *swatch = window.Label5[EnvSettings::CurBackColor];
        swatch->setFocus();
        QVERIFY(swatch->hasFocus());
        CommonDialog::Seam::queue({true, QColor(0x12, 0x34, 0x56), {}});
        QTest::keyClick(swatch, Qt::Key(key));
        QCOMPARE(CommonDialog::Seam::pending(), 0);
        QCOMPARE(CommonDialog::Seam::takeShown().size(), 1);
        QCOMPARE(window.settings().colour(EnvSettings::CurBackColor), OleColor::Value(0x00563412));
        // Another key does nothing.
        QTest::keyClick(swatch, Qt::Key_A);
        QCOMPARE(CommonDialog::Seam::takeShown().size(), 0);
    }

    // A focused swatch shows a ring in the highlight colour around its colour.
    // With any palette the desktop gives, light, dark or high-contrast, each
    // tick box and text box shows an edge: a line that differs both from the
    // box's inside and from the panel beside it.
    void edgesShowWithAnyPalette_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("the style's own") << QApplication::style()->standardPalette();
        QPalette dark;
        for (const auto &[role, colour] : {std::pair{QPalette::Window, QColor(0x35, 0x35, 0x35)},
                                           {QPalette::WindowText, QColor(Qt::white)},
                                           {QPalette::Base, QColor(0x2a, 0x2a, 0x2a)},
                                           {QPalette::Text, QColor(Qt::white)},
                                           {QPalette::Button, QColor(0x35, 0x35, 0x35)},
                                           {QPalette::ButtonText, QColor(Qt::white)}})
            dark.setColor(role, colour);
        QTest::newRow("dark") << dark;
        QPalette contrast;
        for (const auto &[role, colour] : {std::pair{QPalette::Window, QColor(Qt::black)},
                                           {QPalette::WindowText, QColor(Qt::white)},
                                           {QPalette::Base, QColor(Qt::black)},
                                           {QPalette::Text, QColor(Qt::white)},
                                           {QPalette::Button, QColor(Qt::black)},
                                           {QPalette::ButtonText, QColor(Qt::white)},
                                           {QPalette::Light, QColor(Qt::white)},
                                           {QPalette::Dark, QColor(Qt::white)},
                                           {QPalette::Shadow, QColor(Qt::white)}})
            contrast.setColor(role, colour);
        QTest::newRow("high contrast") << contrast;
    }

    void edgesShowWithAnyPalette()
    {
        QFETCH(QPalette, palette);
        const QPalette before = QApplication::palette();
        QApplication::setPalette(palette);
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        const QImage shot = window.grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        const auto at = [&](QPoint logical) { return shot.pixelColor((QPointF(logical) * ratio).toPoint()); };
        // The box's left edge in window coordinates, halfway down.
        QList<QPair<QString, QRect>> boxes;
        for (OptionBox *box : window.Check1) {
            QStyleOptionButton option;
            option.initFrom(box);
            const QRect tick = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            boxes.append({box->objectName(), tick.translated(box->mapTo(&window, QPoint(0, 0)))});
        }
        for (QLineEdit *box : window.Text1)
            boxes.append({box->objectName(), QRect(box->mapTo(&window, QPoint(0, 0)), box->size())});
        for (const auto &[name, box] : boxes) {
            const int y = box.center().y();
            // Short of a tick mark.
            const QColor inside = at(QPoint(box.left() + 2, y));
            const QColor outside = at(QPoint(box.left() - 2, y));
            bool edge = false;
            for (int x = box.left(); x < box.left() + 2; ++x) {
                const QColor line = at(QPoint(x, y));
                edge |= qAbs(qGray(line.rgb()) - qGray(inside.rgb())) >= 20 &&
                        qAbs(qGray(line.rgb()) - qGray(outside.rgb())) >= 20;
            }
            QVERIFY2(edge || qAbs(qGray(inside.rgb()) - qGray(outside.rgb())) >= 60,
                     qPrintable(QStringLiteral("%1: no edge between %2 inside and %3 outside")
                                    .arg(name, inside.name(), outside.name())));
        }
    }

    // A focused swatch shows a ring in the highlight colour around its colour.
    void focusedSwatchShowsARing_data()
    {
        QTest::addColumn<int>("slot");
        QTest::newRow("black swatch") << int(EnvSettings::FormBackColor);
        QTest::newRow("blue swatch") << int(EnvSettings::CurBackColor);
    }

    void focusedSwatchShowsARing()
    {
        QFETCH(int, slot);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Swatch *swatch = window.Label5[slot];
        const QColor highlight = swatch->palette().color(QPalette::Highlight);
        const QImage before = swatch->grab().toImage();
        QVERIFY(!Pixels::contains(before, before.rect(), highlight, 0));
        swatch->setFocus();
        const QImage focused = swatch->grab().toImage();
        // On every side, and the colour still seen inside.
        const QRect all = focused.rect();
        QVERIFY(Pixels::contains(focused, QRect(all.left(), all.center().y(), 2, 1), highlight, 0));
        QVERIFY(Pixels::contains(focused, QRect(all.right() - 1, all.center().y(), 2, 1), highlight, 0));
        QVERIFY(Pixels::contains(focused, QRect(all.center().x(), all.top(), 1, 2), highlight, 0));
        QVERIFY(Pixels::contains(focused, QRect(all.center().x(), all.bottom() - 1, 1, 2), highlight, 0));
        QCOMPARE(focused.pixelColor(all.center()), OleColor::toQColor(window.settings().colour(slot)));
        window.Check1[2]->setFocus();
        QCOMPARE(swatch->grab().toImage(), before);
    }

    // Screen readers meet each control by its role and the name the user
    // reads on screen; the painted preview says what it shows.
    void screenReadersHearTheControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("swatch") << "Label5(12)" << int(QAccessible::Button)
                                << QStringLiteral("背景：青 (#0000FF)");
        QTest::newRow("swatch in the calendar group")
            << "Label5(6)" << int(QAccessible::Button) << QStringLiteral("グリッド：青 (#0000FF)");
        QTest::newRow("row-count box")
            << "Text1(1)" << int(QAccessible::EditableText) << QStringLiteral("行数");
        QTest::newRow("path box") << "Text1(0)" << int(QAccessible::EditableText)
                                  << QStringLiteral("ファイルのパスまたは接続文字列");
        QTest::newRow("grid") << "Spd" << int(QAccessible::Table)
                              << QStringLiteral("スケジュール一覧のプレビュー");
        QTest::newRow("calendar") << "Calender" << int(QAccessible::Table)
                                  << QStringLiteral("カレンダーのプレビュー");
    }

    // Finds the control by its object name and asks for its role and name through Qt's
    // accessibility interface, the way a screen reader would.
    void screenReadersHearTheControls()
    {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QCoreApplication::processEvents(); // the swatches describe themselves once back in the loop
        QWidget *widget = window.findChild<QWidget *>(control);
        QVERIFY(widget);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    // The preview's painted parts read out what they show.
    void previewReadsOutItsText()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        const QString grid =
            QAccessible::queryAccessibleInterface(window.Spd)->text(QAccessible::Description);
        // Cells are parted by tabs and rows by line feeds, with the column headings as the first
        // row.
        QVERIFY2(grid.startsWith(
                     QStringLiteral("Date\ttime\tw\tTitle\tat last\tUser\n12/01\t9:21\t日\t当日データ")),
                 qPrintable(grid));
        QVERIFY(grid.contains(QStringLiteral("12/03\t9:21\t火\t他人のデータ\t2日後\tGuest")));
        const QString calendar =
            QAccessible::queryAccessibleInterface(window.Calender)->text(QAccessible::Description);
        // Days outside the month are left out rather than read as blanks: November 1996 began on a
        // Friday, so its first week reads just "1 2".
        QVERIFY2(
            calendar.startsWith(QStringLiteral("1996年11月\n日 月 火 水 木 金 土\n1 2\n3 4 5 6 7 8 9\n")),
            qPrintable(calendar));
        QVERIFY(calendar.endsWith(QStringLiteral("24 25 26 27 28 29 30")));
    }

    // A screen reader's press on a swatch opens the colour dialog, once the
    // press has returned: a modal dialog opened inside it would hold the
    // reader's call until the dialog closed.
    void screenReaderPressesASwatch()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(window.Label5[0]);
        QAccessibleActionInterface *actions = accessible->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        CommonDialog::Seam::queue({false, {}, {}});
        actions->doAction(QAccessibleActionInterface::pressAction());
        // Nothing may have been shown yet when doAction returns; the dialog belongs to a later
        // turn of the event loop.
        QCOMPARE(CommonDialog::Seam::takeShown().size(), 0);
        qsizetype shown = 0;
        // QTRY_VERIFY evaluates its expression repeatedly, and once more after it has held. Since
        // takeShown() empties the list, the count is added up in a variable; a plain comparison
        // with 1 would be false again on that last evaluation.
        QTRY_VERIFY((shown += CommonDialog::Seam::takeShown().size()) == 1);
    }

    // The preview's labels say a click shows their setting: a reader's press
    // moves the marker as the click does and takes the reader to the swatch.
    void screenReaderPressesAPreviewLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("swatch");
        QTest::newRow("title") << "Label2(1)" << int(EnvSettings::TitleForeColor);
        QTest::newRow("hint") << "Label2(0)" << int(EnvSettings::TitleForeColor);
        QTest::newRow("detail") << "Label2(2)" << int(EnvSettings::DetailBackColor);
    }

    // Presses the label through accessibility, notes where the marker lands, then puts the marker
    // back and clicks with the mouse: both ways must end in the same place.
    void screenReaderPressesAPreviewLabel()
    {
        QFETCH(QString, label);
        QFETCH(int, swatch);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget *widget = window.findChild<QWidget *>(label);
        QVERIFY(widget);
        // The focus starts on a swatch that is no row's target, so it really has to move for the
        // test to pass.
        window.Label5[EnvSettings::FormBackColor]->setFocus();
        const QPoint before = window.Frame2->pos();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QCOMPARE(accessible->text(QAccessible::Name), static_cast<QLabel *>(widget)->text());
        QVERIFY(accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press is handled after doAction returns, so this waits for the focus before the
        // marker's place is read.
        QTRY_COMPARE(QApplication::focusWidget(), window.Label5[swatch]);
        QVERIFY(window.Frame2->pos() != before);
        // Where a click on the label puts it.
        const QPoint pressed = window.Frame2->pos();
        // Without moving the marker back, the last comparison would hold even if the click did
        // nothing.
        window.Frame2->move(before);
        QTest::mouseClick(widget, Qt::LeftButton);
        QCOMPARE(window.Frame2->pos(), pressed);
    }

    void enterAndEscapePressNoButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus");
        QTest::newRow("Enter on the save button") << int(Qt::Key_Return) << "Command1(0)";
        QTest::newRow("keypad Enter on the save button") << int(Qt::Key_Enter) << "Command1(0)";
        QTest::newRow("Enter in the path box") << int(Qt::Key_Return) << "Text1(0)";
        QTest::newRow("Escape on the cancel button") << int(Qt::Key_Escape) << "Command1(1)";
        QTest::newRow("Escape in an option box") << int(Qt::Key_Escape) << "Check1(2)";
        QTest::newRow("Enter in the grid") << int(Qt::Key_Return) << "Spd";
        QTest::newRow("Escape in the grid") << int(Qt::Key_Escape) << "Spd";
        QTest::newRow("Enter in the calendar") << int(Qt::Key_Return) << "Calender";
        QTest::newRow("Escape in the calendar") << int(Qt::Key_Escape) << "Calender";
    }

    // Either button would leave a trace: an ended program, a hidden window, a message or an
    // env.ini on disk. The checks after the key look for each of them.
    void enterAndEscapePressNoButton()
    {
        QFETCH(int, key);
        QFETCH(QString, focus);
        WindowFixture fixture;
        frmConfig &window = fixture.create();
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget *target = window.findChild<QWidget *>(focus);
        target->setFocus();
        // A pressed save would show the missing-path message, which the seam
        // refuses; a pressed cancel would end the program.
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(!window.hasEnded());
        QVERIFY(window.isVisible());
        QCOMPARE(MessageBox::Seam::takeShown(), QStringList());
        QVERIFY(!QFile::exists(fixture.envPath()));
    }
};

// Supplies main() with the QApplication that widgets need. The .moc include after it is required
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
