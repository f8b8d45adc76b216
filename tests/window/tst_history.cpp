// Undo, redo and the right-click menus, as the user drives them: sequences
// of colour picks, option boxes, typing, menu items and keys, and what each
// leaves in the settings, on the preview and in the env.ini a save writes.

#include "support/EnvTestSupport.h"
#include "support/PreviewColours.h"
#include "support/WindowFixture.h"
#include "widgets/FlexGrid.h"
#include "window/Controls.h"
#include "window/Layout.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>

using namespace EnvSettings;

namespace {

// A file away from the defaults: a colour, a system colour, options, the
// path, carried lines.
const QByteArray startFile = EnvTest::fileWith(
    {"Spd.GridColor=-2147483633", "CurBackColor=255", "MyBold=1", "DBPath=C:\\schedule.mdb"},
    "W00=a\r\nW03=b\r\n");

// The window loaded from startFile and shown, as the user meets it.
frmConfig &started(WindowFixture &fixture)
{
    fixture.writeEnv(startFile);
    frmConfig &window = fixture.load();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qWarning("the window was not exposed");
    return window;
}

// What the preview shows, said line by line so that a difference reads plainly.
QStringList previewState(const frmConfig &window)
{
    QStringList state;
    for (int slot = 0; slot < ColourSlotCount; ++slot)
        state << QStringLiteral("colour %1 %2").arg(slot).arg(PreviewColours::shown(window, slot).name());
    const FlexGrid &grid = *window.Spd;
    state << QStringLiteral("rows %1").arg(grid.rows());
    for (int row = 1; row <= 3; ++row)
        state << QStringLiteral("row %1: %2, bold %3, text %4")
                     .arg(row)
                     .arg(grid.textMatrix(row, 3), grid.cellBold(row, 0) ? "1" : "0",
                          grid.cellForeground(row, 0).name());
    state << QStringLiteral("lines %1 %2").arg(grid.gridLines()).arg(grid.gridLinesFixed());
    state << QStringLiteral("current row %1").arg(grid.row());
    state << QStringLiteral("marker %1,%2").arg(window.Frame2->x()).arg(window.Frame2->y());
    return state;
}

// Saves through 保存 and gives the bytes written.
QByteArray save(WindowFixture &fixture)
{
    MessageBox::Seam::expect(1);
    QTest::mouseClick(fixture.window->Command1[Layout::SaveButton], Qt::LeftButton);
    MessageBox::Seam::takeShown();
    return fixture.readEnv();
}

// A right-click as the window system makes it: the press and release, and
// then the request for the menu.
void rightClick(QWidget *widget, const QPoint &pos)
{
    QTest::mousePress(widget, Qt::RightButton, {}, pos);
    QTest::mouseRelease(widget, Qt::RightButton, {}, pos);
    QContextMenuEvent request(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &request);
}

QAction *actionNamed(QMenu *menu, const QString &caption)
{
    for (QAction *action : menu->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

// What the next menu shows, by caption: enabled or not, submenus by their
// caption and then the item's, as "カレンダー＞item".
struct MenuSeen {
    bool opened = false;
    QStringList enabled;
    QStringList disabled;
    QString pasteTip;
};

void collect(QMenu *menu, const QString &prefix, MenuSeen &seen)
{
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu()) {
            collect(action->menu(), prefix + action->text() + QStringLiteral("＞"), seen);
            continue;
        }
        (action->isEnabled() ? seen.enabled : seen.disabled) << prefix + action->text();
        if (action->text() == QStringLiteral("色を貼り付け"))
            seen.pasteTip = action->toolTip();
    }
}

// Once the next menu is open: sees what it holds, then chooses the item by
// its path ("曜日文字", "色をコピー"), clicking as the user does, or closes
// it with Escape when path is empty.
void inNextMenu(MenuSeen *seen, const QStringList &path)
{
    QTimer *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, seen, path] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll->deleteLater();
        if (seen) {
            seen->opened = true;
            collect(menu, QString(), *seen);
        }
        if (path.isEmpty()) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        QMenu *in = menu;
        for (int i = 0; i + 1 < path.size(); ++i) {
            QAction *sub = actionNamed(in, path[i]);
            in->setActiveAction(sub);
            QTest::keyClick(in, Qt::Key_Right);
            in = sub->menu();
        }
        QAction *item = actionNamed(in, path.last());
        if (!item) {
            qWarning("no menu item %s", qPrintable(path.join(u'>')));
            menu->close();
            return;
        }
        QTest::mouseClick(in, Qt::LeftButton, {}, in->actionGeometry(item).center());
        if (menu->isVisible())
            menu->close();
    });
    poll->start(5);
}

// Waits until the window is the active one again.
void activated(frmConfig &window)
{
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("the window did not become active");
}

// The actions of a sequence.
using Step = std::function<void(frmConfig &)>;

Step pick(int slot, QColor colour)
{
    return [slot, colour](frmConfig &window) {
        CommonDialog::Seam::queue({true, colour, QString()});
        QTest::mouseClick(window.Label5[slot], Qt::LeftButton, {}, window.Label5[slot]->rect().center());
    };
}

Step tick(int slot)
{
    return [slot](frmConfig &window) { QTest::mouseClick(window.Check1[slot], Qt::LeftButton); };
}

// Types into the path box and leaves it, which commits what was typed.
Step type(const QString &text)
{
    return [text](frmConfig &window) {
        QLineEdit *box = window.Text1[DBPath];
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        window.Check1[OnlyMyData]->setFocus();
    };
}

Step swatchMenu(int slot, const QString &item)
{
    return [slot, item](frmConfig &window) {
        inNextMenu(nullptr, {item});
        rightClick(window.Label5[slot], window.Label5[slot]->rect().center());
    };
}

// The preview's menu on the window's own background, left of the title line.
Step previewMenu(const QString &item)
{
    return [item](frmConfig &window) {
        inNextMenu(nullptr, {item});
        rightClick(&window, QPoint(4, 4));
    };
}

Step key(QKeySequence keys)
{
    return [keys](frmConfig &window) {
        // The window's keys work in the active window only, and a menu that
        // just closed hands the activation back a little later: on a loaded
        // machine the keys came before it and did nothing.
        activated(window);
        // The focus on an option box: anywhere but in a text box.
        window.Check1[OnlyMyData]->setFocus();
        QTest::keySequence(window.Check1[OnlyMyData], keys);
    };
}

Step paste(int slot, const QString &text)
{
    return [slot, text](frmConfig &window) {
        QGuiApplication::clipboard()->setText(text);
        window.Label5[slot]->setFocus();
        QTest::keySequence(window.Label5[slot], QKeySequence::Paste);
    };
}

const QKeySequence undo(Qt::CTRL | Qt::Key_Z);
const QKeySequence redo(Qt::CTRL | Qt::Key_Y);
const QKeySequence shiftRedo(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);

const QString toDefault = QStringLiteral("既定の色に戻す");
const QString toRead = QStringLiteral("読み込んだ色に戻す");
const QString allToDefault = QStringLiteral("すべて既定に戻す");
const QString allToRead = QStringLiteral("すべて読み込み時に戻す");

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class HistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void sequences_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        // Lines the saved env.ini holds; none: it is the save of no change,
        // byte for byte, and the preview is as start-up left it.
        QTest::addColumn<QByteArrayList>("lines");

        const QColor teal(0x00, 0x80, 0x80);
        const QColor olive(0x80, 0x80, 0x00);
        QTest::newRow("colour, undo") << QList<Step>{pick(CurBackColor, teal), key(undo)} << QByteArrayList{};
        QTest::newRow("colour, undo, redo") << QList<Step>{pick(CurBackColor, teal), key(undo), key(redo)}
                                            << QByteArrayList{"CurBackColor=8421376"};
        QTest::newRow("colour, undo, Ctrl+Shift+Z")
            << QList<Step>{pick(CurBackColor, teal), key(undo), key(shiftRedo)}
            << QByteArrayList{"CurBackColor=8421376"};
        QTest::newRow("two colours, one undo")
            << QList<Step>{pick(MyDataText, teal), pick(MyDataText, olive), key(undo)}
            << QByteArrayList{"MyData=8421376"};
        QTest::newRow("a new change ends the redo")
            << QList<Step>{pick(MyDataText, teal), key(undo), pick(TitleForeColor, olive), key(redo)}
            << QByteArrayList{"MyData=16776960", "TitleForeColor=32896"};
        QTest::newRow("undo with nothing to undo") << QList<Step>{key(undo)} << QByteArrayList{};
        // The option's effect runs again: sample row 3 is back as it was.
        QTest::newRow("only my data, undo") << QList<Step>{tick(OnlyMyData), key(undo)} << QByteArrayList{};
        QTest::newRow("bold off and 3D on, both undone")
            << QList<Step>{tick(MyBold), tick(Grid3D), key(undo), key(undo)} << QByteArrayList{};
        QTest::newRow("3D, undo, redo")
            << QList<Step>{tick(Grid3D), key(undo), key(redo)} << QByteArrayList{"Grid3D=1"};
        QTest::newRow("typed path, undo")
            << QList<Step>{type(QStringLiteral("D:\\new.mdb")), key(undo)} << QByteArrayList{};
        QTest::newRow("typed path, undo, redo")
            << QList<Step>{type(QStringLiteral("D:\\new.mdb")), key(undo), key(redo)}
            << QByteArrayList{"DBPath=D:\\new.mdb"};
        QTest::newRow("menu: default colour")
            << QList<Step>{swatchMenu(CurBackColor, toDefault)} << QByteArrayList{"CurBackColor=16711680"};
        QTest::newRow("menu: default colour, undo")
            << QList<Step>{swatchMenu(GridColor, toDefault), key(undo)} << QByteArrayList{};
        QTest::newRow("menu: colour as read")
            << QList<Step>{pick(GridColor, teal), swatchMenu(GridColor, toRead)} << QByteArrayList{};
        QTest::newRow("menu: undo and redo")
            << QList<Step>{pick(GridColor, teal), swatchMenu(ShadowText, QStringLiteral("元に戻す")),
                           swatchMenu(FormBackColor, QStringLiteral("やり直し"))}
            << QByteArrayList{"Spd.GridColor=8421376"};
        QTest::newRow("paste #RRGGBB") << QList<Step>{paste(DetailBackColor, QStringLiteral("#008080"))}
                                       << QByteArrayList{"Label3.BackColor=8421376"};
        QTest::newRow("paste a system colour's name")
            << QList<Step>{paste(FormBackColor, QStringLiteral("システムカラー：ボタン表面"))}
            << QByteArrayList{"frmConfig.BackColor=-2147483633"};
        QTest::newRow("paste a word changes nothing")
            << QList<Step>{paste(FormBackColor, QStringLiteral("赤"))} << QByteArrayList{};
        QTest::newRow("all to the defaults")
            << QList<Step>{previewMenu(allToDefault)}
            << QByteArrayList{"Spd.GridColor=8421504", "CurBackColor=16711680", "MyBold=0",
                              "DBPath=C:\\schedule.mdb", "W00=a"};
        QTest::newRow("all to the defaults, undone in one step")
            << QList<Step>{previewMenu(allToDefault), key(undo)} << QByteArrayList{};
        QTest::newRow("all as read after colours, options and typing")
            << QList<Step>{pick(CurBackColor, teal), tick(OnlyMyData), tick(MyBold),
                           type(QStringLiteral("D:\\new.mdb")), previewMenu(allToRead)}
            << QByteArrayList{};
        QTest::newRow("all as read, undone")
            << QList<Step>{pick(CurBackColor, teal), tick(OnlyMyData), previewMenu(allToRead), key(undo)}
            << QByteArrayList{"CurBackColor=8421376", "OnlyMyData=1"};
    }
    void sequences()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QByteArrayList, lines);

        WindowFixture unchanged;
        unchanged.writeEnv(startFile);
        unchanged.load();
        const QStringList previewAtStart = previewState(*unchanged.window);
        const QByteArray savedUnchanged = save(unchanged);

        WindowFixture fixture;
        frmConfig &window = started(fixture);
        for (const Step &step : steps)
            step(window);
        QCOMPARE(CommonDialog::Seam::pending(), 0);

        if (lines.isEmpty())
            QCOMPARE(previewState(window), previewAtStart);
        const QByteArray saved = save(fixture);
        if (lines.isEmpty()) {
            QCOMPARE(saved, savedUnchanged);
            return;
        }
        for (const QByteArray &line : lines)
            QVERIFY2(saved.contains("\r\n" + line + "\r\n") || saved.startsWith(line + "\r\n"),
                     line.constData());
    }

    // What each menu offers, and which of it can do something now; opening
    // a menu and closing it with Escape changes nothing, points nowhere and
    // leaves the window open.
    void menus_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QList<Step>>("before");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");

        const QString undoItem = QStringLiteral("元に戻す");
        const QString redoItem = QStringLiteral("やり直し");
        const QString copy = QStringLiteral("色をコピー");
        const QString pasteItem = QStringLiteral("色を貼り付け");
        const auto in = [](const QString &submenu, const QStringList &items) {
            QStringList named;
            for (const QString &item : items)
                named << submenu + QStringLiteral("＞") + item;
            return named;
        };

        // Read as 255, not the default: back to the default can do something.
        QTest::newRow("swatch as read")
            << "swatch 12" << QList<Step>{} << "赤" << QStringList{toDefault, copy}
            << QStringList{undoItem, redoItem, toRead, pasteItem};
        QTest::newRow("swatch at its default")
            << "swatch 10" << QList<Step>{} << "#123456" << QStringList{copy, pasteItem}
            << QStringList{undoItem, redoItem, toDefault, toRead};
        QTest::newRow("swatch after a pick, the same colour on the clipboard")
            << "swatch 10" << QList<Step>{pick(TitleForeColor, QColor(0x12, 0x34, 0x56))} << "#123456"
            << QStringList{undoItem, toDefault, toRead, copy} << QStringList{redoItem, pasteItem};
        QTest::newRow("swatch after an undo")
            << "swatch 10" << QList<Step>{pick(TitleForeColor, QColor(0x12, 0x34, 0x56)), key(undo)} << ""
            << QStringList{redoItem, copy} << QStringList{undoItem, toDefault, toRead, pasteItem};
        QTest::newRow("window background")
            << "background" << QList<Step>{} << "#123456" << QStringList{copy, pasteItem, allToDefault}
            << QStringList{undoItem, redoItem, toDefault, toRead, allToRead};
        QTest::newRow("title line after a change") << "title" << QList<Step>{tick(Grid3D)} << "赤"
                                                   << QStringList{undoItem, copy, allToDefault, allToRead}
                                                   << QStringList{redoItem, toDefault, toRead, pasteItem};
        QTest::newRow("detail pane") << "detail" << QList<Step>{} << "赤" << QStringList{copy, allToDefault}
                                     << QStringList{undoItem, redoItem,  toDefault,
                                                    toRead,   pasteItem, allToRead};
        QTest::newRow("today's row") << "grid row 1" << QList<Step>{} << "赤"
                                     << QStringList{toDefault, copy, allToDefault}
                                     << QStringList{undoItem, redoItem, toRead, pasteItem, allToRead};
        QTest::newRow("grid heading: no swatch of its own")
            << "grid row 0" << QList<Step>{} << "赤" << QStringList{allToDefault}
            << QStringList{undoItem, redoItem, allToRead};
        QStringList calendarEnabled;
        QStringList calendarDisabled;
        for (const QString &name :
             {QStringLiteral("曜日文字"), QStringLiteral("日付文字"), QStringLiteral("グリッド")}) {
            calendarEnabled << in(name, {copy});
            calendarDisabled << in(name, {undoItem, redoItem, toDefault, toRead, pasteItem});
        }
        QTest::newRow("calendar: a submenu for each of its swatches")
            << "calendar" << QList<Step>{} << "赤" << (calendarEnabled << allToDefault)
            << (calendarDisabled << allToRead);
    }
    void menus()
    {
        QFETCH(QString, where);
        QFETCH(QList<Step>, before);
        QFETCH(QString, clipboard);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);

        WindowFixture fixture;
        frmConfig &window = started(fixture);
        for (const Step &step : before)
            step(window);
        QGuiApplication::clipboard()->setText(clipboard);
        const QStringList previewBefore = previewState(window);

        MenuSeen seen;
        inNextMenu(&seen, {});
        QWidget *target = &window;
        QPoint at(4, 4);
        if (where.startsWith(QStringLiteral("swatch"))) {
            target = window.Label5[where.mid(7).toInt()];
            at = target->rect().center();
        } else if (where.startsWith(QStringLiteral("grid row"))) {
            target = window.Spd->viewport();
            at = window.Spd->cellRect(where.mid(9).toInt(), 1).center();
        } else if (where == QStringLiteral("calendar")) {
            target = window.Calender;
            at = target->rect().center();
        } else if (where == QStringLiteral("title")) {
            target = window.Label2[Layout::TitleLabel];
            at = target->rect().center();
        } else if (where == QStringLiteral("detail")) {
            target = window.Label2[Layout::DetailLabel];
            at = target->rect().center();
        }
        rightClick(target, at);

        QVERIFY(seen.opened);
        // The preview's colour items (contrast, colour vision, schemes) are
        // tested with what they do (tst_colourtools).
        for (QStringList *items : {&seen.enabled, &seen.disabled})
            items->removeIf([](const QString &item) {
                return item == QStringLiteral("コントラストを確認…") ||
                       item.startsWith(QStringLiteral("色の見え方＞")) ||
                       item.startsWith(QStringLiteral("配色＞"));
            });
        QCOMPARE(seen.enabled, enabled);
        QCOMPARE(seen.disabled, disabled);
        QCOMPARE(previewState(window), previewBefore);
        QVERIFY(!window.hasEnded());
        if (clipboard == QStringLiteral("赤") && !seen.pasteTip.isNull())
            QVERIFY2(seen.pasteTip.contains(QStringLiteral("「赤」は色ではありません")),
                     qPrintable(seen.pasteTip));
    }

    // The menu opens from the keyboard on a focused swatch too.
    void menuFromTheKeyboard_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("menu key") << QKeySequence(Qt::Key_Menu);
        QTest::newRow("Shift+F10") << QKeySequence(Qt::SHIFT | Qt::Key_F10);
    }
    void menuFromTheKeyboard()
    {
        QFETCH(QKeySequence, keys);
        WindowFixture fixture;
        frmConfig &window = started(fixture);
        window.activateWindow();
        Swatch *swatch = window.Label5[CurBackColor];
        swatch->setFocus();
        inNextMenu(nullptr, {toDefault});
        // The window system turns the menu key into a request for the menu.
        if (keys[0].key() == Qt::Key_Menu) {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), swatch->mapToGlobal(QPoint()));
            QApplication::sendEvent(swatch, &request);
        } else {
            QTest::keySequence(swatch, keys);
        }
        QCOMPARE(window.settings().colour(CurBackColor), colourSlots[CurBackColor].defaultColour);
        QVERIFY(window.settings().canUndo());
    }

    // Ctrl+C on a swatch puts its colour as text on the clipboard, which
    // Ctrl+V on another takes.
    void copyAndPaste_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("text");
        QTest::newRow("RGB") << int(CurBackColor) << "#FF0000";
        QTest::newRow("system colour by its name") << int(GridColor) << "システムカラー：ボタン表面";
    }
    void copyAndPaste()
    {
        QFETCH(int, slot);
        QFETCH(QString, text);
        WindowFixture fixture;
        fixture.writeEnv(startFile);
        frmConfig &window = fixture.load();
        window.Label5[slot]->setFocus();
        QTest::keySequence(window.Label5[slot], QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QVERIFY(!window.settings().canUndo());

        window.Label5[ShadowColor]->setFocus();
        QTest::keySequence(window.Label5[ShadowColor], QKeySequence::Paste);
        QCOMPARE(window.settings().colour(ShadowColor), window.settings().colour(slot));
        QCOMPARE(window.Label5[ShadowColor]->colour(), window.settings().colour(slot));
        QVERIFY(window.settings().undo());
        QCOMPARE(window.settings().colour(ShadowColor), colourSlots[ShadowColor].defaultColour);
    }

    // A paste that is not a colour says why beside the swatch, in no box.
    void pasteRefusalSaysWhy_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("said");
        QTest::newRow("word") << "あか"
                              << "「あか」は色ではありません";
        QTest::newRow("empty") << ""
                               << "クリップボードに文字がありません";
        QTest::newRow("number of no colour") << "-1"
                                             << "「-1」は色の値ではありません";
        QTest::newRow("the colour it has") << "#800080"
                                           << "今の色と同じです";
    }
    void pasteRefusalSaysWhy()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, said);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QGuiApplication::clipboard()->setText(clipboard);
        Swatch *swatch = window.Label5[ShadowColor];
        swatch->setFocus();
        QTest::keySequence(swatch, QKeySequence::Paste);
        QVERIFY2(QToolTip::text().contains(said), qPrintable(QToolTip::text()));
        QCOMPARE(window.settings().colour(ShadowColor), colourSlots[ShadowColor].defaultColour);
        QVERIFY(!window.settings().canUndo());
        QVERIFY(MessageBox::Seam::takeShown().isEmpty());
        QToolTip::hideText();
    }

    // In a text box being edited the keys are the box's own undo and redo;
    // the window's history waits.
    void textBoxKeepsItsOwnUndo()
    {
        WindowFixture fixture;
        frmConfig &window = started(fixture);
        pick(TitleForeColor, QColor(0x12, 0x34, 0x56))(window);
        QLineEdit *box = window.Text1[DBPath];
        box->setFocus();
        box->end(false);
        QTest::keyClicks(box, QStringLiteral("x"));
        QCOMPARE(box->text(), QStringLiteral("C:\\schedule.mdbx"));

        QTest::keySequence(box, undo);
        QCOMPARE(box->text(), QStringLiteral("C:\\schedule.mdb"));
        QCOMPARE(window.settings().colour(TitleForeColor), OleColor::Value(0x00563412));
        QTest::keySequence(box, redo);
        QCOMPARE(box->text(), QStringLiteral("C:\\schedule.mdbx"));
        QTest::keySequence(box, undo);

        // Out of the box the window's history answers again.
        key(undo)(window);
        QCOMPARE(window.settings().colour(TitleForeColor), colourSlots[TitleForeColor].defaultColour);
    }

    // A swatch whose colour is not what was read says what was, in its
    // tooltip and to screen readers, and keeps its size.
    void swatchSaysWhatWasRead()
    {
        WindowFixture fixture;
        fixture.writeEnv(startFile);
        frmConfig &window = fixture.load();
        QCoreApplication::processEvents();
        Swatch *swatch = window.Label5[CurBackColor];
        const QSize size = swatch->size();
        QVERIFY(!swatch->toolTip().contains(QStringLiteral("読み込み時")));

        pick(CurBackColor, QColor(0, 0, 0))(window);
        QCoreApplication::processEvents();
        QCOMPARE(swatch->toolTip(), QStringLiteral("スケジュール部＞当日のデータ＞背景：黒 (#000000)\n"
                                                   "読み込み時：赤 (#FF0000)"));
        QVERIFY2(swatch->accessibleDescription().endsWith(QStringLiteral("読み込み時：赤 (#FF0000)")),
                 qPrintable(swatch->accessibleDescription()));
        QCOMPARE(swatch->size(), size);

        // Back at what was read, the line goes.
        key(undo)(window);
        QCoreApplication::processEvents();
        QVERIFY(!swatch->toolTip().contains(QStringLiteral("読み込み時")));
        QVERIFY(!swatch->accessibleDescription().contains(QStringLiteral("読み込み時")));
    }
};

QTEST_MAIN(HistoryTest)
#include "tst_history.moc"
