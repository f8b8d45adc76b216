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
        fixture.writeEnv(startFile);
        frmConfig &window = fixture.load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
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
};

QTEST_MAIN(HistoryTest)
#include "tst_history.moc"
