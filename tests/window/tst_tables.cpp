// The preview's grid and calendar by keyboard: reached by Tab after the
// last button, walked cell by cell with the arrow keys, each cell told to
// screen readers as it takes the focus, the sample kept in sight and the
// marker left where the last click put it.

#include "support/WindowFixture.h"
#include "widgets/FlexGrid.h"
#include "widgets/MonthCalendar.h"
#include "window/Controls.h"
#include "window/Layout.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// The cells a reader is told have the focus: the keyboard's cell, one at
// most, while the table has the focus. (The focus events that tell it are
// seen on the accessibility bus: offscreen Qt sends none.)
struct Heard {
    QAccessible::Role role;
    QString name;
    QString description;
};

QList<Heard> focusedCells(QWidget *table)
{
    QList<Heard> cells;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(table);
    for (int i = 0; i < accessible->childCount(); ++i) {
        QAccessibleInterface *cell = accessible->child(i);
        if (cell && cell->state().focused)
            cells.append({cell->role(), cell->text(QAccessible::Name), cell->text(QAccessible::Description)});
    }
    return cells;
}

// "Down Down Right" as key presses.
void press(QWidget *widget, const QString &keys)
{
    static const QHash<QString, Qt::Key> names = {
        {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},         {"Left", Qt::Key_Left},
        {"Right", Qt::Key_Right},   {"Home", Qt::Key_Home},         {"End", Qt::Key_End},
        {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
    };
    for (const QString &key : keys.split(u' ', Qt::SkipEmptyParts)) {
        QVERIFY2(names.contains(key), qPrintable(key));
        QTest::keyClick(widget, names.value(key));
    }
}

} // namespace

class TablesTest : public QObject
{
    Q_OBJECT

    WindowFixture *m_fixture = nullptr;

    frmConfig &shown(WindowFixture &fixture)
    {
        frmConfig &window = fixture.load();
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
        return window;
    }

private slots:
    // After the last button Tab goes to the grid, then the calendar, then
    // round to the first option box.
    void tabReachesBothTablesAfterTheButtons()
    {
        WindowFixture fixture;
        frmConfig &window = shown(fixture);
        window.Command1[Layout::CancelButton]->setFocus();
        QStringList visited;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(visited, (QStringList{"Spd", "Calender", "Check1(2)"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), window.Calender);
    }

    // The arrow keys walk the grid's body from its first sample cell; each
    // cell that takes the focus is told with its text and its colours.
    void arrowsWalkTheGrid_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("first cell") << "" << 1 << 0 << "12/01"
                                    << "文字 水色 (#00FFFF)、背景 青 (#0000FF)";
        QTest::newRow("along today's row") << "Right Right Right" << 1 << 3 << "当日データ"
                                           << "文字 水色 (#00FFFF)、背景 青 (#0000FF)";
        QTest::newRow("down to other users' row")
            << "Down Down Right Right Right Right Right" << 3 << 5 << "Guest"
            << "文字 深緑 (#004000)、背景 黒 (#000000)";
        QTest::newRow("back to the first cell") << "Down Right Up Left" << 1 << 0 << "12/01"
                                                << "文字 水色 (#00FFFF)、背景 青 (#0000FF)";
        QTest::newRow("not into the heading") << "Up Up" << 1 << 0 << "12/01"
                                              << "文字 水色 (#00FFFF)、背景 青 (#0000FF)";
        QTest::newRow("not past the last column, beyond the marked range")
            << "End Right" << 1 << 10 << ""
            << "文字 黒 (#000000)、背景 黒 (#000000)";
        QTest::newRow("to the last row") << "PageDown Down" << 7 << 0 << ""
                                         << "文字 黒 (#000000)、背景 黒 (#000000)";
    }

    void arrowsWalkTheGrid()
    {
        QFETCH(QString, keys);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, name);
        QFETCH(QString, description);
        WindowFixture fixture;
        frmConfig &window = shown(fixture);
        const QPoint marker = window.Frame2->pos();
        window.Command1[Layout::CancelButton]->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.Spd);
        press(window.Spd, keys);
        QCOMPARE(window.Spd->cursorCell(), QPoint(column, row));
        const QList<Heard> focused = focusedCells(window.Spd);
        QCOMPARE(focused.size(), 1);
        QCOMPARE(int(focused[0].role), int(QAccessible::Cell));
        QCOMPARE(focused[0].name, name);
        QCOMPARE(focused[0].description, description);
        // The keys point at nothing: only a click moves the marker, and the
        // cell the program writes through stays where the program left it.
        QCOMPARE(window.Frame2->pos(), marker);
        QCOMPARE(int(window.Spd->row()), 4);
        // The cell is in view, whole or (the sample's last column) in part.
        const QRect cell = window.Spd->cellRect(row, column);
        QVERIFY(window.Spd->viewport()->rect().intersects(cell));
    }

    // Walking the sample moves no scroll bar: the sample rows and the date
    // column stay in sight. Coming back from a far cell brings them back.
    void theSampleStaysInSight_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("down the sample") << "Down Down";
        QTest::newRow("across the sample") << "Right Right Right Right Right";
        QTest::newRow("there and back") << "PageDown End PageUp Home";
    }

    void theSampleStaysInSight()
    {
        QFETCH(QString, keys);
        WindowFixture fixture;
        frmConfig &window = shown(fixture);
        window.Spd->setFocus(Qt::TabFocusReason);
        press(window.Spd, keys);
        QCOMPARE(window.Spd->horizontalScrollBar()->value(), 0);
        QCOMPARE(window.Spd->verticalScrollBar()->value(), 0);
    }

    // A click still points the marker at the row's swatch and puts the
    // keyboard on the clicked cell; the keys after it move neither marker
    // nor the row the click made current.
    void aClickPointsTheKeysDoNot()
    {
        WindowFixture fixture;
        frmConfig &window = shown(fixture);
        const QRect own = window.Spd->cellRect(2, 1);
        QTest::mouseClick(window.Spd->viewport(), Qt::LeftButton, {}, own.center());
        QCOMPARE(window.Spd->cursorCell(), QPoint(1, 2));
        const QPoint marker = window.Frame2->pos();
        QVERIFY(window.rect().contains(marker));
        press(window.Spd, "Down Right");
        QCOMPARE(window.Spd->cursorCell(), QPoint(2, 3));
        QCOMPARE(window.Frame2->pos(), marker);
        QCOMPARE(int(window.Spd->row()), 2);
        QCOMPARE(focusedCells(window.Spd).value(0).name, QStringLiteral("火"));
        // Away from the grid, none of its cells has the focus.
        window.Check1[2]->setFocus();
        QVERIFY(focusedCells(window.Spd).isEmpty());
    }

    // The calendar starts on its framed date and moves a day or a week at a
    // time within the month; the shown date stays.
    void arrowsWalkTheCalendar_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("the framed date") << "" << 19 << "火 19"
                                         << "今日";
        QTest::newRow("the next day") << "Right" << 20 << "水 20"
                                      << "";
        QTest::newRow("a week on") << "Down" << 26 << "火 26"
                                   << "";
        QTest::newRow("over a week's end") << "Up Up Left Left Left" << 2 << "土 2"
                                           << "";
        QTest::newRow("not before the month") << "Home Left Up" << 1 << "金 1"
                                              << "";
        QTest::newRow("not after the month") << "End Right Down" << 30 << "土 30"
                                             << "";
    }

    void arrowsWalkTheCalendar()
    {
        QFETCH(QString, keys);
        QFETCH(int, day);
        QFETCH(QString, name);
        QFETCH(QString, description);
        WindowFixture fixture;
        frmConfig &window = shown(fixture);
        const QPoint marker = window.Frame2->pos();
        window.Spd->setFocus();
        QTest::keyClick(window.Spd, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.Calender);
        press(window.Calender, keys);
        QCOMPARE(window.Calender->cursorDate(), QDate(1996, 11, day));
        QCOMPARE(window.Calender->value(), QDate(1996, 11, 19));
        const QList<Heard> focused = focusedCells(window.Calender);
        QCOMPARE(focused.size(), 1);
        QCOMPARE(int(focused[0].role), int(QAccessible::Cell));
        QCOMPARE(focused[0].name, name);
        QCOMPARE(focused[0].description, description);
        QCOMPARE(window.Frame2->pos(), marker);
    }

    // The keyboard's cell shows a dotted frame while the table has the
    // focus, and nothing once it has gone.
    void theKeyboardsCellIsFramed()
    {
        WindowFixture fixture;
        frmConfig &window = shown(fixture);
        window.Spd->setFocus(Qt::TabFocusReason);
        const QImage before = window.Spd->viewport()->grab().toImage();
        QTest::keyClick(window.Spd, Qt::Key_Right);
        const QImage after = window.Spd->viewport()->grab().toImage();
        const QRect second = window.Spd->cellRect(1, 1);
        QVERIFY(after.copy(second) != before.copy(second));
        window.Check1[2]->setFocus();
        const QImage unfocused = window.Spd->viewport()->grab().toImage();
        QVERIFY(unfocused.copy(second) != after.copy(second));
    }
};

QTEST_MAIN(TablesTest)
#include "tst_tables.moc"
