#include "support/Pixels.h"
#include "widgets/MonthCalendar.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

QColor rgb(OleColor::Value value)
{
    return OleColor::toQColor(value);
}

// Anti-aliased text still has pixels close to its full colour in its strokes.
bool hasPixelNear(const QImage &image, const QRect &rect, const QColor &colour, int tolerance = 80)
{
    return Pixels::contains(image, rect, colour, tolerance);
}

// The size the settings window gives the calendar.
const QSize windowSize(127, 125);

} // namespace

class TestMonthCalendar : public QObject
{
    Q_OBJECT

private slots:
    void shownMonth();
    void monthSheet_data();
    void monthSheet();
    void geometryTilesTheSheet_data();
    void geometryTilesTheSheet();
    void coloursReachPixels_data();
    void coloursReachPixels();
    void clickAnywhere_data();
    void clickAnywhere();
    void pressDraggedOffIsNoClick();
};

void TestMonthCalendar::shownMonth()
{
    MonthCalendar calendar;
    QCOMPARE(calendar.value(), QDate(1996, 11, 19));
    QCOMPARE(calendar.font().pointSizeF(), 9.75);
    QVERIFY(QFontMetrics(calendar.font()).inFontUcs4(U'曜'));
    QVERIFY(calendar.sizeHint().isValid());
}

void TestMonthCalendar::monthSheet_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("firstIndex"); // where day 1 stands; -1: no days at all
    QTest::addColumn<int>("days");

    QTest::newRow("November 1996 starts on Friday") << 1996 << 11 << 5 << 30;
    QTest::newRow("leap February 1996 starts on Thursday") << 1996 << 2 << 4 << 29;
    QTest::newRow("February 2015 fills four weeks from Sunday") << 2015 << 2 << 0 << 28;
    QTest::newRow("March 1997 needs the sixth week") << 1997 << 3 << 6 << 31;
    QTest::newRow("December 1996 starts on Sunday") << 1996 << 12 << 0 << 31;
    QTest::newRow("month 13 has no days") << 1996 << 13 << -1 << 0;
    QTest::newRow("month 0 has no days") << 1996 << 0 << -1 << 0;
}

void TestMonthCalendar::monthSheet()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, firstIndex);
    QFETCH(int, days);

    const QVector<QDate> sheet = MonthCalendar::monthSheet(year, month);
    QCOMPARE(sheet.size(), 42);
    for (int i = 0; i < sheet.size(); ++i) {
        const bool inMonth = firstIndex >= 0 && i >= firstIndex && i < firstIndex + days;
        if (!inMonth) {
            QVERIFY2(!sheet.at(i).isValid(), qPrintable(QString::number(i)));
            continue;
        }
        QCOMPARE(sheet.at(i), QDate(year, month, i - firstIndex + 1));
        // Sunday first: the column is the weekday, Sunday 0 .. Saturday 6.
        QCOMPARE(i % 7, sheet.at(i).dayOfWeek() % 7);
    }
}

void TestMonthCalendar::geometryTilesTheSheet_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("window size") << windowSize;
    QTest::newRow("odd size") << QSize(211, 173);
    QTest::newRow("large") << QSize(700, 640);
    QTest::newRow("tiny") << QSize(9, 9);
    QTest::newRow("empty") << QSize(0, 0);
}

void TestMonthCalendar::geometryTilesTheSheet()
{
    QFETCH(QSize, size);
    const MonthCalendar::Geometry g = MonthCalendar::geometryFor(size);

    // Title over the weekday names over the days, all inside the widget.
    const QRect widget(QPoint(0, 0), size);
    if (!size.isEmpty()) {
        QVERIFY(widget.contains(g.title.united(g.weekdays).united(g.days)) || g.days.isEmpty());
        QVERIFY(g.title.bottom() < g.weekdays.top());
        QVERIFY(g.weekdays.bottom() < g.days.top());
    }

    // The 42 cells cover the days area exactly once: no gaps, no overlaps.
    int area = 0;
    for (int i = 0; i < 42; ++i) {
        const QRect cell = g.dayCell(i);
        area += cell.width() * cell.height();
        if (!g.days.isEmpty())
            QVERIFY2(g.days.contains(cell) || cell.isEmpty(), qPrintable(QString::number(i)));
        if (i % 7 != 0)
            QCOMPARE(cell.left(), g.dayCell(i - 1).left() + g.dayCell(i - 1).width());
        if (i >= 7)
            QCOMPARE(cell.top(), g.dayCell(i - 7).top() + g.dayCell(i - 7).height());
    }
    QCOMPARE(area, g.days.width() * g.days.height());
    QVERIFY(g.dayCell(-1).isNull());
    QVERIFY(g.dayCell(42).isNull());
}

void TestMonthCalendar::coloursReachPixels_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<uint>("colour");

    QTest::newRow("-501 background") << "back" << 0x00FF0000u;
    QTest::newRow("11 behind the day cells") << "dayBack" << 0x0000FF00u;
    QTest::newRow("13 grid lines") << "lines" << 0x000000FFu;
    QTest::newRow("2 weekday names") << "dayFont" << 0x0000FFFFu;
    QTest::newRow("4 date numbers") << "gridFont" << 0x00FF00FFu;
    QTest::newRow("a system colour") << "back" << 0x8000000Fu;
}

void TestMonthCalendar::coloursReachPixels()
{
    QFETCH(QString, member);
    QFETCH(uint, colour);

    MonthCalendar calendar;
    // A known start, as the settings window gives it, then the one colour under test.
    calendar.setBackColor(0x00000000);
    calendar.setDayBackColor(0x00000000);
    calendar.setGridLinesColor(0x00808080);
    calendar.setDayFontColor(0x00FFFFFF);
    calendar.setGridFontColor(0x00FFFFFF);
    if (member == "back")
        calendar.setBackColor(colour);
    else if (member == "dayBack")
        calendar.setDayBackColor(colour);
    else if (member == "lines")
        calendar.setGridLinesColor(colour);
    else if (member == "dayFont")
        calendar.setDayFontColor(colour);
    else if (member == "gridFont")
        calendar.setGridFontColor(colour);
    calendar.resize(windowSize);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));

    const QImage image = calendar.grab().toImage();
    const MonthCalendar::Geometry g = MonthCalendar::geometryFor(calendar.size());
    const QColor expected = rgb(colour);
    // Cell 0 of November 1996 is empty (the 1st is a Friday); cell 12 holds the 8th.
    const QRect emptyCell = g.dayCell(0);
    const QRect eighth = g.dayCell(12);
    const QRect monday(g.dayCell(1).left(), g.weekdays.top(), g.dayCell(1).width(), g.weekdays.height());

    if (member == "back") {
        QCOMPARE(image.pixelColor(0, 0), expected);
        QCOMPARE(image.pixelColor(g.title.left() + 1, g.title.center().y()), expected);
        QVERIFY(image.pixelColor(emptyCell.center()) != expected);
    } else if (member == "dayBack") {
        QCOMPARE(image.pixelColor(emptyCell.center()), expected);
        QCOMPARE(image.pixelColor(eighth.left() + 2, eighth.top() + 2), expected);
        QVERIFY(image.pixelColor(0, 0) != expected);
    } else if (member == "lines") {
        QCOMPARE(image.pixelColor(g.days.left(), g.days.center().y()), expected);
        QCOMPARE(image.pixelColor(emptyCell.right() + 1, emptyCell.center().y()), expected);
        QCOMPARE(image.pixelColor(emptyCell.center().x(), emptyCell.bottom() + 1), expected);
        QVERIFY(image.pixelColor(emptyCell.center()) != expected);
    } else if (member == "dayFont") {
        QVERIFY(hasPixelNear(image, monday, expected));
        QVERIFY(!hasPixelNear(image, eighth, expected));
    } else if (member == "gridFont") {
        QVERIFY(hasPixelNear(image, eighth, expected));
        QVERIFY(!hasPixelNear(image, monday, expected));
        QVERIFY(!hasPixelNear(image, emptyCell, expected));
    }
}

void TestMonthCalendar::clickAnywhere_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("title") << "title";
    QTest::newRow("weekday names") << "weekdays";
    QTest::newRow("a date") << "date";
    QTest::newRow("an empty cell") << "empty";
    QTest::newRow("the corner") << "corner";
}

void TestMonthCalendar::clickAnywhere()
{
    QFETCH(QString, where);
    MonthCalendar calendar;
    calendar.resize(windowSize);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    const MonthCalendar::Geometry g = MonthCalendar::geometryFor(calendar.size());
    QPoint point;
    if (where == "title")
        point = g.title.center();
    else if (where == "weekdays")
        point = g.weekdays.center();
    else if (where == "date")
        point = g.dayCell(23).center();
    else if (where == "empty")
        point = g.dayCell(41).center();
    else
        point = QPoint(calendar.width() - 1, calendar.height() - 1);

    QSignalSpy clicks(&calendar, &MonthCalendar::Click);
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, point);
    QCOMPARE(clicks.count(), 1);
    // The shown date never changes.
    QCOMPARE(calendar.value(), QDate(1996, 11, 19));
}

void TestMonthCalendar::pressDraggedOffIsNoClick()
{
    MonthCalendar calendar;
    calendar.resize(windowSize);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    QSignalSpy clicks(&calendar, &MonthCalendar::Click);

    QTest::mousePress(&calendar, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&calendar, Qt::LeftButton, {}, QPoint(-20, 10));
    QCOMPARE(clicks.count(), 0);

    QTest::mouseClick(&calendar, Qt::RightButton, {}, QPoint(10, 10));
    QCOMPARE(clicks.count(), 0);

    // A double click is two clicks: press, release, then the double-click
    // event in place of the second press, and its release.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(&calendar, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&calendar, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicks.count(), 2);
}

QTEST_MAIN(TestMonthCalendar)
#include "tst_monthcalendar.moc"
