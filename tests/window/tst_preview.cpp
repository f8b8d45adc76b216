// The preview after start-up: the sample rows, every colour and option of
// env.ini on the mock-up, and what the user then sees.

#include "support/Pixels.h"
#include "support/WindowFixture.h"
#include "widgets/FlexGrid.h"
#include "widgets/MonthCalendar.h"
#include "window/Controls.h"
#include "window/Layout.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

// Every colour slot away from its default and from every other slot, so that
// a colour on screen names its slot.
constexpr OleColor::Value distinct[EnvSettings::ColourSlotCount] = {
    0x00102030, // 0 window background
    0x00204060, // 1 heading background
    0x00E0F0A0, // 2 heading text
    0x00003366, // 3 heading shadow
    0x0000A0FF, // 4 other users' text
    0x00FF00FF, // 5 grid lines
    0x0000C000, // 6 calendar lines
    0x004080FF, // 7 weekday names
    0x00FFFF80, // 8 dates
    0x00A0C0E0, // 9 detail pane
    0x0080FF80, // 10 title and hint text
    0x00FF8040, // 11 own text
    0x00604000, // 12 today's background
    0x0040FFFF, // 13 today's text
};

// The text is built line by line from the settings' own key table, so keys and values stay paired
// by slot number. Each value is written as a signed decimal: slot 0, 0x00102030, becomes 1056816.
// The caller's extra lines go after the colours exactly as given, so they must bring their own CR
// LF.
QByteArray envWith(const QByteArray &extra = QByteArray())
{
    QByteArray bytes;
    for (int i = 0; i < EnvSettings::ColourSlotCount; ++i)
        bytes += QByteArray(EnvSettings::colourSlots[i].key) + '=' + QByteArray::number(qint32(distinct[i])) +
                 "\r\n";
    return bytes + extra;
}

// OLE colours keep red in the low byte, so slot 0, 0x00102030, is red 0x30, green 0x20, blue 0x10.
// Needed where a test compares with a QColor, such as a cell's colour or a grabbed pixel, and not
// with the raw value.
QColor shown(int slot)
{
    return OleColor::toQColor(distinct[slot]);
}

} // namespace

class PreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void sampleRowsWithoutEnvFile()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        // One entry for each sample row, in the order of the grid's columns 0 to 5. The third row
        // belongs to another user, which is why the tests of OnlyMyData watch row 3.
        const QStringList rows[3] = {{"12/01", "9:21", "日", "当日データ", "5分後", "Admin"},
                                     {"12/02", "9:21", "月", "自分のデータ", "1日後", "Admin"},
                                     {"12/03", "9:21", "火", "他人のデータ", "2日後", "Guest"}};
        // Grid row 0 is the heading, so sample r stands in grid row r + 1.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 6; ++c)
                QCOMPARE(window.Spd->textMatrix(r + 1, c), rows[r][c]);
        // The samples fill six of the eleven columns; 6 to 10 stay empty in the first one.
        for (int c = 6; c < 11; ++c)
            QCOMPARE(window.Spd->textMatrix(1, c), QString());
        // Row count with no OnlyMyData setting in play: the heading, three samples and four more
        // rows. The two OnlyMyData tests below count up or down from this 8.
        QCOMPARE(window.Spd->rows(), 8);
        for (int r = 1; r <= 3; ++r)
            for (int c = 0; c < 11; ++c)
                QVERIFY(!window.Spd->cellBold(r, c));
        // Loading must not create the file: it stays absent until something is saved.
        QVERIFY(!QFile::exists(fixture.envPath()));
    }

    // Without env.ini the preview shows what the swatches and boxes hold, as
    // it does after reading one: the two never disagree.
    void previewShowsTheSwatchesWithoutEnvFile()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        const FlexGrid &grid = *window.Spd;
        const MonthCalendar &calendar = *window.Calender;
        using namespace EnvSettings;
        const auto swatch = [&window](int slot) { return window.settings().colour(slot); };
        const auto seen = [&window](int slot) {
            return OleColor::toQColor(window.settings().colour(slot), window.palette());
        };
        QCOMPARE(window.backColour(), swatch(FormBackColor));
        QCOMPARE(grid.backColor(), swatch(FormBackColor));
        QCOMPARE(grid.backColorBkg(), swatch(FormBackColor));
        QCOMPARE(calendar.backColor(), swatch(FormBackColor));
        QCOMPARE(grid.backColorFixed(), swatch(ShadowColor));
        QCOMPARE(grid.foreColorFixed(), swatch(ShadowText));
        QCOMPARE(grid.shadowColor(), swatch(ShadowDark));
        QCOMPARE(grid.gridColor(), swatch(GridColor));
        QCOMPARE(calendar.gridLinesColor(), swatch(CalendarGridLines));
        QCOMPARE(calendar.dayFontColor(), swatch(CalendarDayFont));
        QCOMPARE(calendar.gridFontColor(), swatch(CalendarGridFont));
        QCOMPARE(window.Label2[Layout::DetailLabel]->backColour(), swatch(DetailBackColor));
        QCOMPARE(window.Label2[Layout::TitleLabel]->foreColour(), swatch(TitleForeColor));
        QCOMPARE(grid.cellBackground(1, 0), seen(CurBackColor));
        QCOMPARE(grid.cellForeground(1, 0), seen(CurTextColor));
        QCOMPARE(grid.cellForeground(2, 0), seen(MyDataText));
        QCOMPARE(grid.cellForeground(3, 0), seen(OtherUserText));
        QCOMPARE(grid.gridLines(), qint16(window.settings().flag(Grid3D) + 1));
    }

    // Each slot reaches the member of the mock-up that it feeds.
    void settingsReachThePreview()
    {
        WindowFixture fixture;
        // Both options are switched on explicitly, so the bold text and the line style 2 checked
        // below come from the file.
        fixture.writeEnv(envWith("MyBold=1\r\nGrid3D=1\r\n"));
        frmConfig &window = fixture.load();
        FlexGrid &grid = *window.Spd;
        MonthCalendar &calendar = *window.Calender;
        QCOMPARE(window.backColour(), distinct[0]);
        QCOMPARE(calendar.backColor(), distinct[0]);
        // Start-up sets this one from slot 0 too, although a later change of the slot does not
        // reach it; see laterChangeOfSlotZeroLeavesCalendarMemberEleven.
        QCOMPARE(calendar.dayBackColor(), distinct[0]);
        QCOMPARE(grid.backColorBkg(), distinct[0]);
        QCOMPARE(grid.backColor(), distinct[0]);
        QCOMPARE(grid.backColorFixed(), distinct[1]);
        QCOMPARE(grid.foreColorFixed(), distinct[2]);
        QCOMPARE(grid.shadowColor(), distinct[3]);
        QCOMPARE(grid.gridColor(), distinct[5]);
        QCOMPARE(calendar.gridLinesColor(), distinct[6]);
        QCOMPARE(calendar.dayFontColor(), distinct[7]);
        QCOMPARE(calendar.gridFontColor(), distinct[8]);
        QCOMPARE(window.Label2[2]->backColour(), distinct[9]);
        QCOMPARE(window.Label2[0]->foreColour(), distinct[10]);
        QCOMPARE(window.Label2[1]->foreColour(), distinct[10]);
        QCOMPARE(grid.gridLines(), qint16(2));
        QCOMPARE(grid.gridLinesFixed(), qint16(2));
        // Rows 1 to 3 through their marked ranges, columns 0 to 6 only.
        for (int c = 0; c <= 6; ++c) {
            QCOMPARE(grid.cellBackground(1, c), shown(12));
            QCOMPARE(grid.cellForeground(1, c), shown(13));
            QCOMPARE(grid.cellForeground(2, c), shown(11));
            QVERIFY(grid.cellBold(2, c));
            QCOMPARE(grid.cellForeground(3, c), shown(4));
        }
        // Column 7 is the first beyond the marked range, so a range one column too wide fails
        // here. Likewise MyBold must stay on row 2 and not reach row 1.
        QVERIFY(grid.cellBackground(1, 7) != shown(12));
        QVERIFY(!grid.cellBold(1, 0));
        // The selection start-up leaves behind: row 4, from column 0 across to column 6.
        QCOMPARE(grid.row(), qint16(4));
        QCOMPARE(grid.col(), qint16(0));
        QCOMPARE(grid.colSel(), qint16(6));
        // Reading a complete, valid file raises no message.
        QCOMPARE(MessageBox::Seam::takeShown(), QStringList());
    }

    void grid3DOffGivesFlatLines()
    {
        WindowFixture fixture;
        fixture.writeEnv("Grid3D=0\r\n");
        frmConfig &window = fixture.load();
        QCOMPARE(window.Spd->gridLines(), qint16(1));
        QCOMPARE(window.Spd->gridLinesFixed(), qint16(1));
    }

    // What the user sees: each element of the mock-up shows the slot that feeds it.
    void pixels_data()
    {
        // The element picks the area of the window to search and the slot picks the colour to look
        // for. An element may appear twice, as the heading does, once for its background and once
        // for its text.
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("slot");
        QTest::newRow("window background") << "background" << 0;
        QTest::newRow("title line text") << "title" << 10;
        QTest::newRow("hint line text") << "hint" << 10;
        QTest::newRow("detail pane") << "detail" << 9;
        QTest::newRow("heading background") << "heading" << 1;
        QTest::newRow("heading text") << "heading" << 2;
        QTest::newRow("today's background") << "row1" << 12;
        QTest::newRow("today's text") << "row1" << 13;
        QTest::newRow("own text") << "row2" << 11;
        QTest::newRow("other users' text") << "row3" << 4;
        QTest::newRow("grid lines") << "row2" << 5;
        QTest::newRow("grid background") << "row5" << 0;
        QTest::newRow("calendar background") << "calendar title" << 0;
        QTest::newRow("calendar weekday names") << "calendar weekdays" << 7;
        QTest::newRow("calendar dates") << "calendar days" << 8;
        QTest::newRow("calendar lines") << "calendar days" << 6;
    }

    // Grabs the whole window once, works out the element's rectangle in image pixels and looks for
    // the slot's colour inside it. One find is enough, since no two slots share a colour.
    void pixels()
    {
        QFETCH(QString, element);
        QFETCH(int, slot);
        WindowFixture fixture;
        fixture.writeEnv(envWith());
        frmConfig &window = fixture.load();
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // QWidget::grab renders at the device pixel ratio; rectangles below are logical.
        const qreal ratio = image.devicePixelRatio();
        // Takes a rectangle in the widget's own coordinates, moves it into the window's and scales
        // it to image pixels. At ratio 2, a 100 by 16 label at (10, 20) becomes 200 by 32 at (40,
        // 80) halved back: its corner is (20, 40).
        auto onWindow = [&](const QWidget *widget, QRect rect) {
            const QRect logical = rect.translated(widget->mapTo(&window, QPoint(0, 0)));
            return QRect((QPointF(logical.topLeft()) * ratio).toPoint(),
                         (QSizeF(logical.size()) * ratio).toSize());
        };
        // Joins the cells of columns 0 to 5 into one rectangle. Cell rectangles are relative to
        // the viewport, so that is the widget to map from, not the grid itself.
        auto gridRow = [&](int row) {
            QRect rect = window.Spd->cellRect(row, 0);
            for (int c = 1; c <= 5; ++c)
                rect = rect.united(window.Spd->cellRect(row, c));
            return onWindow(window.Spd->viewport(), rect);
        };
        // The calendar's parts are computed from its current size and lie in its own coordinates,
        // so they are mapped like any widget's rectangle.
        const MonthCalendar::Geometry calendar = MonthCalendar::geometryFor(window.Calender->size());

        // Stays empty if no branch matches, which the check after the chain turns into a failure.
        // For the numbered rows the digits after "row" are the grid row: "row5" gives 5, a row
        // without sample data.
        QRect where;
        if (element == "background")
            where = onWindow(&window, QRect(0, 150, 3, 30));
        else if (element == "title")
            where = onWindow(window.Label2[1], window.Label2[1]->rect());
        else if (element == "hint")
            where = onWindow(window.Label2[0], window.Label2[0]->rect());
        else if (element == "detail")
            where = onWindow(window.Label2[2], window.Label2[2]->rect().adjusted(2, 40, -2, -2));
        else if (element == "heading")
            where = gridRow(0);
        else if (element.startsWith("row"))
            where = gridRow(element.mid(3).toInt());
        else if (element == "calendar title")
            where = onWindow(window.Calender, calendar.title);
        else if (element == "calendar weekdays")
            where = onWindow(window.Calender, calendar.weekdays);
        else if (element == "calendar days")
            where = onWindow(window.Calender, calendar.days);
        QVERIFY(!where.isEmpty());
        // On failure the text names both sides; for slot 2 it reads "heading does not show
        // #a0f0e0".
        QVERIFY2(Pixels::contains(image, where, shown(slot)),
                 qPrintable(QStringLiteral("%1 does not show %2").arg(element, shown(slot).name())));
    }

    void onlyMyDataRemovesRowThreeAtStartUp()
    {
        WindowFixture fixture;
        fixture.writeEnv(envWith("OnlyMyData=1\r\nW00=carried 0\r\nW10=carried 10\r\n"));
        frmConfig &window = fixture.load();
        FlexGrid &grid = *window.Spd;
        QCOMPARE(grid.rows(), 7);
        QCOMPARE(window.carriedRow(), 6);
        QCOMPARE(grid.textMatrix(6, 0), QStringLiteral("carried 0"));
        QCOMPARE(grid.textMatrix(6, 10), QStringLiteral("carried 10"));
        // The empty row that moved up to 3 takes the colour meant for sample row 3.
        QCOMPARE(grid.textMatrix(3, 3), QString());
        QCOMPARE(grid.cellForeground(3, 0), shown(4));
        QCOMPARE(window.settings().flag(EnvSettings::OnlyMyData), qint16(1));
        QCOMPARE(window.focusWidget(), window.Check1[EnvSettings::OnlyMyData]);
    }

    void onlyMyDataGreyInsertsRowThreeOnceMore()
    {
        WindowFixture fixture;
        fixture.writeEnv("OnlyMyData=2\r\nW03=kept\r\n");
        frmConfig &window = fixture.load();
        FlexGrid &grid = *window.Spd;
        QCOMPARE(grid.rows(), 9);
        QCOMPARE(grid.textMatrix(3, 3), QStringLiteral("他人のデータ"));
        QCOMPARE(grid.textMatrix(4, 3), QStringLiteral("他人のデータ"));
        QCOMPARE(window.carriedRow(), 8);
        QCOMPARE(grid.textMatrix(8, 3), QStringLiteral("kept"));
        QCOMPARE(window.settings().carriedValue(3), QStringLiteral("kept"));
    }

    void laterChangeOfSlotZeroLeavesCalendarMemberEleven()
    {
        WindowFixture fixture;
        fixture.writeEnv(envWith());
        frmConfig &window = fixture.load();
        // Differs from the slot's start-up colour, so a member that was updated can be told from
        // one that was not.
        window.ApplyColourSlot(0, 0x00ABCDEF);
        QCOMPARE(window.backColour(), OleColor::Value(0x00ABCDEF));
        QCOMPARE(window.Calender->backColor(), OleColor::Value(0x00ABCDEF));
        QCOMPARE(window.Spd->backColor(), OleColor::Value(0x00ABCDEF));
        QCOMPARE(window.Spd->backColorBkg(), OleColor::Value(0x00ABCDEF));
        // Still the colour from env.ini: the day background is set at start-up and not by a later
        // change of the slot.
        QCOMPARE(window.Calender->dayBackColor(), distinct[0]);
    }

    void slotTenChangesOnlyTheTwoTextLabels()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        // Read before the change, so the check holds whatever the default of the detail pane is.
        const OleColor::Value before = window.Label2[2]->backColour();
        window.ApplyColourSlot(10, 0x00123456);
        QCOMPARE(window.Label2[0]->foreColour(), OleColor::Value(0x00123456));
        QCOMPARE(window.Label2[1]->foreColour(), OleColor::Value(0x00123456));
        QCOMPARE(window.Label2[2]->backColour(), before);
        // The window keeps its default background, 0, when slot 10 changes.
        QCOMPARE(window.backColour(), OleColor::Value(0));
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
