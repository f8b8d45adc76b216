#include "support/GridColumns.h"
#include "support/Pixels.h"
#include "widgets/FlexGrid.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The sample content the settings window writes into its preview grid, plus a
// value in the last row, so that moving rows can be followed by their texts.
const QStringList sampleRows[] = {
    {"12/01", "9:21", "日", "当日データ", "5分後", "Admin"},
    {"12/02", "9:21", "月", "自分のデータ", "1日後", "Admin"},
    {"12/03", "9:21", "火", "他人のデータ", "2日後", "Guest"},
};
// Built from sampleRows, so it must stay below that array: objects in one source file are
// initialised from top to bottom. The fields are joined by real tab characters, at which addItem()
// splits them again.
const QString sampleRow3Line = sampleRows[2].join(QLatin1Char('\t'));

// Leaves the current cell at 7, 10, where the scripts then start; many expected positions in the
// data rows depend on that. Rows 4 to 6 stay empty, as do columns 6 to 10 of the sample rows.
void fillSamples(FlexGrid &grid)
{
    // Grid row 0 is the heading, so sampleRows[0] goes to grid row 1. Row and column are set
    // before each text because setText() writes to the current cell.
    for (int r = 1; r <= 3; ++r) {
        grid.setRow(qint16(r));
        for (int c = 0; c < 6; ++c) {
            grid.setCol(qint16(c));
            grid.setText(sampleRows[r - 1].at(c));
        }
    }
    // Row 7 is the last of the eight design rows. Texts in its first and last columns show whether
    // a whole row moved when rows are removed or inserted.
    grid.setRow(7);
    grid.setCol(0);
    grid.setText("W00");
    grid.setCol(10);
    grid.setText("W10");
}

// Runs a small script of grid operations separated by ';':
//   row N, col N, colsel N, text T, insert N T, remove N,
//   back HEX, fore HEX, bold N, forecolor HEX, mark N (row N, col 0, far col 6)
// "\t" in a text stands for the tab character.
void run(FlexGrid &grid, const QString &script)
{
    // An empty script gives no steps and leaves the samples as they are. A text cannot hold a ';',
    // since it would end the step.
    const QStringList steps = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &rawStep : steps) {
        // Trimming also takes real tabs off the end of a step. A script that needs a last empty
        // field therefore writes "\\t" in the source, which becomes a tab after this point.
        const QString step = rawStep.trimmed();
        const QString op = step.section(QLatin1Char(' '), 0, 0);
        // Takes all that follows the first space, so a text may contain spaces itself. For "insert
        // 3 a b" this is "3 a b", which the insert branch splits once more into row 3 and text "a
        // b".
        const QString arg = step.section(QLatin1Char(' '), 1);
        // toShort() gives 0 for text that is no number or does not fit 16 bits, so a mistyped
        // number addresses row or column 0. The largest usable value is 32767.
        const auto number = [&] { return qint16(arg.toShort()); };
        // Read as hexadecimal with the red byte lowest: "000000FF" is red and "00FF0000" is blue.
        const auto colour = [&] { return OleColor::Value(arg.toUInt(nullptr, 16)); };
        // A step that matches no name ends in QFAIL, which marks the test as failed but returns
        // from run() only; the calling test function carries on.
        if (op == "row")
            grid.setRow(number());
        else if (op == "col")
            grid.setCol(number());
        else if (op == "colsel")
            grid.setColSel(number());
        else if (op == "text")
            grid.setText(QString(arg).replace("\\t", "\t"));
        else if (op == "insert")
            grid.addItem(arg.section(QLatin1Char(' '), 1).replace("\\t", "\t"),
                         qint16(arg.section(QLatin1Char(' '), 0, 0).toShort()));
        else if (op == "remove")
            grid.removeItem(number());
        else if (op == "back")
            grid.setCellBackColor(colour());
        else if (op == "fore")
            grid.setCellForeColor(colour());
        else if (op == "bold")
            grid.setCellFontBold(number());
        else if (op == "forecolor")
            grid.setForeColor(colour());
        else if (op == "mark") {
            // The far column has to come last, because setting the current column shrinks the
            // range to one cell. "mark 1" thus covers 1:0 to 1:6.
            grid.setRow(number());
            grid.setCol(0);
            grid.setColSel(6);
        } else
            QFAIL(qPrintable("unknown step " + step));
    }
}

// "r:c" for one cell, "r:c1-c2" for a span of one row; "" for none.
QSet<QPair<int, int>> cellsOf(const QString &list)
{
    // For example "1:0-6,3:0-6" gives 14 pairs, seven in row 1 and seven in row 3. Cells named
    // twice are held once.
    QSet<QPair<int, int>> cells;
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int row = part.section(':', 0, 0).toInt();
        const QString cols = part.section(':', 1);
        const int first = cols.section('-', 0, 0).toInt();
        // Without a '-' the span is a single column: "2:3" gives first 3 and last 3. Both ends
        // belong to the span.
        const int last = cols.contains('-') ? cols.section('-', 1).toInt() : first;
        for (int c = first; c <= last; ++c)
            cells.insert({row, c});
    }
    return cells;
}

// Expected colours go through the same conversion as the program's own, so tests can state them in
// the grid's number form.
QColor rgb(OleColor::Value value)
{
    return OleColor::toQColor(value);
}

// Anti-aliased text still has pixels close to its full colour in its strokes.
bool hasPixelNear(const QImage &image, const QRect &rect, const QColor &colour, int tolerance = 80)
{
    return Pixels::contains(image, rect, colour, tolerance);
}

} // namespace

class TestFlexGrid : public QObject
{
    Q_OBJECT

private slots:
    void designState();
    void rowOperations_data();
    void rowOperations();
    void columnsFitTheirTexts_data();
    void columnsFitTheirTexts();
    void markedRangeFormats_data();
    void markedRangeFormats();
    void insertedRowTakesGridTextColour();
    void boldValues_data();
    void boldValues();
    void clickMakesCellCurrentBeforeClick_data();
    void clickMakesCellCurrentBeforeClick();
    void otherButtonsOnlyReportRelease();
    void headingStaysWhileScrolling();
    void focusByTabAndClick();
    void paintedColours_data();
    void paintedColours();
    void threeDimensionalHeadingUsesShadowColour();
    void textColoursArePainted();
};

// Checks a grid that nothing has been written to. The other tests build on these sizes: row 7 is
// the last row, column 10 the last column and row 0 the heading.
void TestFlexGrid::designState()
{
    FlexGrid grid;
    QCOMPARE(grid.rows(), 8);
    QCOMPARE(grid.cols(), 11);
    QCOMPARE(grid.fixedRows(), 1);
    // The blanks at the ends count, as they make the columns wider. The list needs one entry for
    // each of the 11 columns; a wrong column count has already ended the test above, so at() stays
    // in range.
    const QStringList headings = {"Date ", "time ", "w ", "Title            ", "at last", "User   ", "", "",
                                  "",      "",      ""};
    for (int c = 0; c < grid.cols(); ++c)
        QCOMPARE(grid.textMatrix(0, c), headings.at(c));
    // Body rows start at 1, below the one fixed row.
    for (int r = 1; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c)
            QVERIFY(grid.textMatrix(r, c).isEmpty());

    // The headings size their columns, blanks included; empty ones still show.
    QVERIFY(grid.columnWidth(3) > grid.columnWidth(2));
    // A lower bound only, measured in the grid's own font, so the grid is free to add a margin
    // around the text.
    QVERIFY(grid.columnWidth(0) >= QFontMetrics(grid.font()).horizontalAdvance("Date "));
    // Columns 6 to 10 have empty headings, so a width taken from the text alone could shrink to
    // nothing; they must be at least as wide as a row is high.
    for (int c = 6; c < grid.cols(); ++c)
        QVERIFY(grid.columnWidth(c) >= grid.rowHeight());
    QVERIFY(grid.rowHeight() > QFontMetrics(grid.font()).height());

    // Japanese texts must render: the font in use has the sample's characters.
    QVERIFY(QFontMetrics(grid.font()).inFontUcs4(U'他'));
    QCOMPARE(grid.font().pointSizeF(), 9.0);
    QVERIFY(!grid.font().bold());

    // Later tests compare painted pixels and cell colours with these design values without setting
    // them first, so a change here has to be carried over to those tests.
    QCOMPARE(grid.backColorFixed(), 0x00800080u);
    QCOMPARE(grid.foreColorFixed(), 0x00FFFFFFu);
    QCOMPARE(grid.shadowColor(), 0x00000000u);
    QCOMPARE(grid.gridColor(), 0x00808080u);
    QCOMPARE(grid.foreColor(), 0x80000008u);
}

// Each cell check reads "r:c=text", with nothing after the '=' where the cell must be empty.
// Current row and column are those after the script, which starts at 7, 10.
void TestFlexGrid::rowOperations_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("cells"); // "r:c=text"
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<int>("currentCol");

    QTest::newRow("samples written cell by cell")
        << "" << 8 << QStringList{"1:0=12/01", "2:3=自分のデータ", "3:5=Guest", "3:6=", "7:0=W00"} << 7 << 10;
    // The last row moves from 7 to 6 and takes W00 along. The current row 7 no longer exists, so
    // it becomes 6, the new last row.
    QTest::newRow("remove row 3: rows below move up")
        << "remove 3" << 7 << QStringList{"2:3=自分のデータ", "3:0=", "3:3=", "6:0=W00", "6:10=W10"} << 6
        << 10;
    // The current row is a number and does not follow its content: the removal brings it from 7 to
    // 6, and the insertion leaves it at 6 although W00 is back in row 7.
    QTest::newRow("remove and insert row 3 again")
        << "remove 3; insert 3 " + sampleRow3Line << 8
        << QStringList{"3:0=12/03", "3:3=他人のデータ", "3:5=Guest", "3:6=", "4:0=", "7:0=W00", "7:10=W10"}
        << 6 << 10;
    // The old row 3 moves to 4 and the W00 row to 8, giving nine rows. The current row stays 4,
    // which now shows the old row 3.
    QTest::newRow("insert without remove pushes the last row to 8")
        << "row 4; col 0; insert 3 " + sampleRow3Line << 9
        << QStringList{"3:3=他人のデータ", "4:3=他人のデータ", "8:0=W00", "7:0="} << 4 << 0;
    // The text splits into "a", "", "c" and "". The old row 1 moves to row 2, and the heading is
    // untouched.
    QTest::newRow("tab-split fields, empty ones kept")
        << "insert 1 a\\t\\tc\\t" << 9
        << QStringList{"1:0=a", "1:1=", "1:2=c", "1:3=", "2:0=12/01", "0:0=Date "} << 7 << 10;
    // Thirteen fields, 0 to 12, meet eleven columns: fields 0 to 10 are stored, 11 and 12 are
    // lost, and the grid gets no wider.
    QTest::newRow("more fields than columns are dropped")
        << "insert 2 0\\t1\\t2\\t3\\t4\\t5\\t6\\t7\\t8\\t9\\t10\\t11\\t12" << 9
        << QStringList{"2:0=0", "2:10=10", "3:0=12/02"} << 7 << 10;
    // Row 8 equals the row count, the one position past the end that insertion accepts.
    QTest::newRow("insert after the last row appends")
        << "insert 8 x" << 9 << QStringList{"8:0=x", "7:0=W00"} << 7 << 10;
    // With eight rows the accepted positions are 1 to 8. None of these four steps adds a row, so
    // the limit is the same for each of them.
    QTest::newRow("insert above or far below the body is ignored")
        << "insert 0 x; insert -1 x; insert 9 x; insert 32767 x" << 8 << QStringList{"0:0=Date ", "1:0=12/01"}
        << 7 << 10;
    // Rows 1 to 7 can be removed. Row 0 is the heading and 8 is one past the last row.
    QTest::newRow("heading and rows beyond the grid are never removed")
        << "remove 0; remove 8; remove -1; remove 300" << 8 << QStringList{"0:0=Date ", "7:0=W00"} << 7 << 10;
    QTest::newRow("removing the current last row keeps a current row")
        << "remove 7" << 7 << QStringList{"6:0="} << 6 << 10;
    QTest::newRow("text goes to the current cell only")
        << "row 5; col 2; text hello" << 8 << QStringList{"5:2=hello", "5:1=", "5:3=", "4:2=", "6:2="} << 5
        << 2;
    // A column outside the grid addresses no cell: the text after it must not
    // land in the cell that was current before (a carried value would be lost).
    QTest::newRow("text at an outside column is dropped")
        << "row 7; col 5; text keep; col -1; text lost; col 11; text lost" << 8
        << QStringList{"7:5=keep", "7:0=W00"} << 7 << 11;
    // The row is kept as given even when it lies outside, so row() reports -1 at the end, and W00
    // in row 7 survives both writes.
    QTest::newRow("text at an outside row is dropped")
        << "row 7; col 0; row 8; text lost; row -1; text lost" << 8 << QStringList{"7:0=W00"} << -1 << 0;
    // Starts at 7, 10; the write at column -1 must not reach W10, which was current just before.
    QTest::newRow("moving back inside the grid writes again")
        << "col -1; text lost; row 4; col 1; text back" << 8 << QStringList{"4:1=back", "7:10=W10"} << 4 << 1;
    QTest::newRow("heading texts can be set")
        << "row 0; col 7; text extra" << 8 << QStringList{"0:7=extra", "0:6="} << 0 << 7;
}

void TestFlexGrid::rowOperations()
{
    QFETCH(QString, script);
    QFETCH(int, rows);
    QFETCH(QStringList, cells);
    QFETCH(int, currentRow);
    QFETCH(int, currentCol);

    FlexGrid grid;
    fillSamples(grid);
    run(grid, script);

    QCOMPARE(grid.rows(), rows);
    // Split at the first '=', so an expected text may contain one itself. "3:6=" gives row 3,
    // column 6 and an empty text.
    for (const QString &check : cells) {
        const QString where = check.section('=', 0, 0);
        const QString expected = check.section('=', 1);
        const int r = where.section(':', 0, 0).toInt();
        const int c = where.section(':', 1).toInt();
        QVERIFY2(
            grid.textMatrix(r, c) == expected,
            qPrintable(QString("cell %1: '%2', expected '%3'").arg(where, grid.textMatrix(r, c), expected)));
    }
    QCOMPARE(int(grid.row()), currentRow);
    QCOMPARE(int(grid.col()), currentCol);
    // Holds for a current cell outside the grid too: both calls must then give the same answer.
    QCOMPARE(grid.text(), grid.textMatrix(currentRow, currentCol));
    // Nothing outside the grid answers with a text.
    QVERIFY(grid.textMatrix(rows, 0).isEmpty());
    QVERIFY(grid.textMatrix(1, -1).isEmpty());
}

void TestFlexGrid::columnsFitTheirTexts_data()
{
    // A script may widen more than one column; "widened" names one that must have grown, while the
    // comparison in the test covers the columns as a whole.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("widened"); // a column wider than the samples make it
    const QString wide(30, u'M');
    QTest::newRow("long text") << "row 7; col 3; text " + wide << 3;
    // Column 3 has to shrink back once its long text is gone, while column 4 grows.
    QTest::newRow("long text replaced by a short one")
        << "row 7; col 3; text " + wide + "; text x; col 4; text " + wide << 4;
    QTest::newRow("heading text") << "row 0; col 8; text " + wide << 8;
    // Removing row 6 must give column 9 its old width back. The former row 7 is then row 6 and
    // receives the long text in column 1.
    QTest::newRow("row with the long text removed")
        << "row 6; col 9; text " + wide + "; remove 6; row 6; col 1; text " + wide << 1;
    // Two empty fields come first, so the long text lands in column 2.
    QTest::newRow("row with a long text inserted") << "insert 2 \\t\\t" + wide << 2;
    QTest::newRow("same text again") << "row 7; col 5; text " + wide + "; text " + wide << 5;
}

// Whatever was written, inserted or removed, and after the font changes,
// each column is exactly as wide as its widest text.
void TestFlexGrid::columnsFitTheirTexts()
{
    QFETCH(QString, script);
    QFETCH(int, widened);
    FlexGrid grid;
    fillSamples(grid);
    // Taken before the script runs, so that the check below proves real growth and not just
    // agreement between the two measurements.
    const int sampleWidth = grid.columnWidth(widened);
    run(grid, script);
    QCOMPARE(GridColumns::shown(grid), GridColumns::measured(grid));
    QVERIFY(grid.columnWidth(widened) > sampleWidth);

    // Doubling the font size writes no text, so the widths can grow only if setFont() itself
    // measures the columns again.
    const int before = grid.columnWidth(widened);
    QFont larger = grid.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    grid.setFont(larger);
    QCOMPARE(GridColumns::shown(grid), GridColumns::measured(grid));
    QVERIFY(grid.columnWidth(widened) > before);
}

// Scripts must spell the step exactly "back 00FFFF80", because the test replaces that text to try
// the other two formats. The second column lists all body cells that may carry the format; the
// rest must not.
void TestFlexGrid::markedRangeFormats_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("formatted");

    QTest::newRow("row 1, columns 0 to 6") << "mark 1; back 00FFFF80"
                                           << "1:0-6";
    QTest::newRow("row and column alone: one cell") << "row 2; col 3; back 00FFFF80"
                                                    << "2:3";
    // Setting the row keeps the span 0 to 6, but setting the column to 2 also pulls the far column
    // to 2, which leaves the one cell 3:2.
    QTest::newRow("moving the cell after a marking shrinks the range")
        << "mark 1; row 3; col 2; back 00FFFF80"
        << "3:2";
    QTest::newRow("current row moved after marking keeps the columns") << "mark 1; row 4; back 00FFFF80"
                                                                       << "4:0-6";
    // The far column may lie on either side: from 5 back to 1 covers columns 1 to 5.
    QTest::newRow("far column left of the current column") << "col 5; row 2; colsel 1; back 00FFFF80"
                                                           << "2:1-5";
    QTest::newRow("two markings format two rows") << "mark 1; back 00FFFF80; mark 3; back 00FFFF80"
                                                  << "1:0-6,3:0-6";
    // The last column is 10. A far column of 11 is not cut back to it; the whole range then counts
    // as empty.
    QTest::newRow("far column outside the grid formats nothing") << "mark 2; colsel 11; back 00FFFF80"
                                                                 << "";
    QTest::newRow("current column outside the grid formats nothing")
        << "row 2; col -1; colsel 6; back 00FFFF80"
        << "";
    QTest::newRow("current row outside the grid formats nothing") << "row 9; col 0; colsel 6; back 00FFFF80"
                                                                  << "";
    // Formats belong to the row's content and not to its number: the row inserted at 1 moves the
    // marked row from 3 to 4.
    QTest::newRow("formats follow their row when rows move") << "mark 3; back 00FFFF80; insert 1 x"
                                                             << "4:0-6";
    // The unmarked row below takes number 3 and must not pick up the format that was there.
    QTest::newRow("formats leave with a removed row") << "mark 3; back 00FFFF80; remove 3"
                                                      << "";
    QTest::newRow("inserted row has no formats") << "mark 3; back 00FFFF80; remove 3; insert 3 x"
                                                 << "";
}

void TestFlexGrid::markedRangeFormats()
{
    QFETCH(QString, script);
    QFETCH(QString, formatted);

    // Each format member acts on the same range; run the script once for each.
    const QStringList members = {"back", "fore", "bold"};
    // A new grid for each format, so that one member's result cannot hide that another did
    // nothing.
    for (const QString &member : members) {
        FlexGrid grid;
        fillSamples(grid);
        QString memberScript = script;
        if (member == "fore")
            memberScript.replace("back 00FFFF80", "fore 00FFFF80");
        else if (member == "bold")
            memberScript.replace("back 00FFFF80", "bold 1");
        run(grid, memberScript);

        // Body cells are checked inside and outside the range, so a format that spills into a
        // neighbour fails as well as one that is missing.
        const QSet<QPair<int, int>> expected = cellsOf(formatted);
        for (int r = 1; r < grid.rows(); ++r)
            for (int c = 0; c < grid.cols(); ++c) {
                const bool marked = expected.contains({r, c});
                const QString where = QString("%1 at %2:%3").arg(member).arg(r).arg(c);
                // An unmarked cell must report the grid's own colour, not an empty value.
                if (member == "back")
                    QVERIFY2(grid.cellBackground(r, c) == (marked ? rgb(0x00FFFF80) : rgb(grid.backColor())),
                             qPrintable(where));
                else if (member == "fore")
                    QVERIFY2(grid.cellForeground(r, c) == (marked ? rgb(0x00FFFF80) : rgb(grid.foreColor())),
                             qPrintable(where));
                else
                    QVERIFY2(grid.cellBold(r, c) == marked, qPrintable(where));
            }
        // The heading keeps its own look.
        for (int c = 0; c < grid.cols(); ++c) {
            // Row 0 keeps the design heading colours whatever the script formats in the body.
            QCOMPARE(grid.cellBackground(0, c), rgb(0x00800080));
            QCOMPARE(grid.cellForeground(0, c), rgb(0x00FFFFFF));
        }
    }
}

void TestFlexGrid::insertedRowTakesGridTextColour()
{
    // The order in which the preview colours its rows: the last sample row is
    // removed and inserted again, and the new row shows the grid's text colour.
    FlexGrid grid;
    fillSamples(grid);
    // Gives rows 1 to 3 red, green and blue text in columns 0 to 6, then moves the current row
    // away.
    run(grid, "mark 1; fore 000000FF; mark 2; fore 0000FF00; mark 3; fore 00FF0000; row 4");
    // Row 3 loses its blue with the removal, so the new row has no colour of its own. forecolor
    // sets the colour of the whole grid; the marking before it does not limit it.
    run(grid, "remove 3; insert 3 " + sampleRow3Line + "; mark 3; forecolor 00004000; row 4");

    for (int c = 0; c < grid.cols(); ++c) {
        // Columns 0 to 6 keep the colour given to them, while 7 to 10 were never coloured and
        // follow the grid's new 0x00004000.
        QCOMPARE(grid.cellForeground(1, c), c <= 6 ? rgb(0x000000FF) : rgb(0x00004000));
        QCOMPARE(grid.cellForeground(2, c), c <= 6 ? rgb(0x0000FF00) : rgb(0x00004000));
        QCOMPARE(grid.cellForeground(3, c), rgb(0x00004000));
    }
    QCOMPARE(grid.textMatrix(3, 3), "他人のデータ");

    // A text colour given to the row later wins over the grid's.
    run(grid, "mark 3; fore 00FF00FF");
    QCOMPARE(grid.cellForeground(3, 0), rgb(0x00FF00FF));
    run(grid, "forecolor 00123456");
    // Changing the grid's colour again separates the two cases: row 3 has its own colour and keeps
    // it, row 4 has none and changes.
    QCOMPARE(grid.cellForeground(3, 0), rgb(0x00FF00FF));
    QCOMPARE(grid.cellForeground(4, 0), rgb(0x00123456));
}

// Bold is set by the value 1 alone; the others tried here, 0, 2 and -1, give normal text and also
// take an earlier bold away.
void TestFlexGrid::boldValues_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("bold");

    QTest::newRow("1 bold") << "mark 2; bold 1" << true;
    QTest::newRow("0 normal") << "mark 2; bold 0" << false;
    QTest::newRow("grey state 2 normal") << "mark 2; bold 2" << false;
    QTest::newRow("negative normal") << "mark 2; bold -1" << false;
    QTest::newRow("bold then 0 normal again") << "mark 2; bold 1; bold 0" << false;
    QTest::newRow("bold then grey normal again") << "mark 2; bold 1; bold 2" << false;
}

void TestFlexGrid::boldValues()
{
    QFETCH(QString, script);
    QFETCH(bool, bold);
    FlexGrid grid;
    fillSamples(grid);
    run(grid, script);
    for (int c = 0; c <= 6; ++c)
        QCOMPARE(grid.cellBold(2, c), bold);
    // A cell in the unmarked row above, to show that bold stayed within the marked row.
    QCOMPARE(grid.cellBold(1, 0), false);
}

void TestFlexGrid::clickMakesCellCurrentBeforeClick_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("expectedRow");
    QTest::addColumn<int>("expectedCol");

    // The grid starts from current cell 4, 0 (as the preview leaves it).
    QTest::newRow("sample row 1") << 1 << 0 << 1 << 0;
    QTest::newRow("sample row 3, title") << 3 << 3 << 3 << 3;
    QTest::newRow("empty row") << 6 << 5 << 6 << 5;
    QTest::newRow("last row, last column") << 7 << 10 << 7 << 10;
    // A click on row 0 still sends Click, but the current cell remains 4, 0.
    QTest::newRow("heading: current cell stays") << 0 << 2 << 4 << 0;
}

void TestFlexGrid::clickMakesCellCurrentBeforeClick()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, expectedRow);
    QFETCH(int, expectedCol);

    FlexGrid grid;
    fillSamples(grid);
    run(grid, "mark 4");
    grid.resize(grid.sizeHint());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // -100 is no cell and also differs from the -1 used for "outside", so a Click that never
    // arrives shows up in the comparison.
    int rowAtClick = -100;
    int colAtClick = -100;
    QStringList order;
    connect(&grid, &FlexGrid::Click, this, [&] {
        // Read inside the handler, since a program answering Click asks the grid for its current
        // cell at that moment. Reading after the click could not tell whether the cell moved
        // before or after the signal.
        rowAtClick = grid.row();
        colAtClick = grid.col();
        order << "Click";
    });
    QList<QList<int>> mouseUps;
    connect(&grid, &FlexGrid::MouseUp, this, [&](int button, int shift, int x, int y) {
        mouseUps.append({button, shift, x, y});
        order << "MouseUp";
    });

    const QRect rect = grid.cellRect(row, col);
    QVERIFY(grid.viewport()->rect().contains(rect));
    // cellAt() puts the column in x and the row in y, the reverse of the argument order of
    // cellRect().
    QCOMPARE(grid.cellAt(rect.center()), QPoint(col, row));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, rect.center());

    QCOMPARE(rowAtClick, expectedRow);
    QCOMPARE(colAtClick, expectedCol);
    QCOMPARE(int(grid.row()), expectedRow);
    QCOMPARE(int(grid.col()), expectedCol);
    QCOMPARE(order, QStringList({"MouseUp", "Click"}));
    QCOMPARE(mouseUps.size(), 1);
    // Button 1 is the left one and shift 1 is the Shift key; the position is in viewport pixels,
    // the same coordinates as cellRect().
    QCOMPARE(mouseUps.first(), QList<int>({1, 1, rect.center().x(), rect.center().y()}));
    // Skipped for the heading, where the current cell is still 4, 0 and not the cell clicked.
    if (row > 0)
        QCOMPARE(grid.text(), grid.textMatrix(row, col));
}

void TestFlexGrid::otherButtonsOnlyReportRelease()
{
    FlexGrid grid;
    fillSamples(grid);
    run(grid, "mark 4");
    grid.resize(grid.sizeHint());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy clicks(&grid, &FlexGrid::Click);
    QSignalSpy mouseUps(&grid, &FlexGrid::MouseUp);

    QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::ControlModifier, grid.cellRect(2, 1).center());
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(mouseUps.count(), 1);
    // The right button is reported as 2, and on the next line the Ctrl key as 2 as well.
    QCOMPARE(mouseUps.first().at(0).toInt(), 2);
    QCOMPARE(mouseUps.first().at(1).toInt(), 2);
    QCOMPARE(int(grid.row()), 4);

    // Pressed on a cell, released outside the grid: no click, but the release is reported.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(2, 1).center());
    // No cell lies at -5, -5, but the press before it has already made 2, 1 current. That is why
    // the later click below the rows finds row 2 and column 1 and not row 4.
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(mouseUps.count(), 2);

    // Outside the cells (beyond the last row) a click still goes out, the cell stays.
    grid.resize(grid.sizeHint() + QSize(0, 3 * grid.rowHeight()));
    QApplication::processEvents();
    // One row height below the last row, which falls inside the three extra row heights added to
    // the window.
    const QPoint below(5, grid.cellRect(7, 0).bottom() + grid.rowHeight());
    QCOMPARE(grid.cellAt(below), QPoint(-1, -1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(int(grid.row()), 2);
    QCOMPARE(int(grid.col()), 1);

    // A double click is two clicks: press, release, then the double-click event
    // in place of the second press, and its release.
    const QPoint cell = grid.cellRect(5, 2).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cell);
    // One click came from below the rows, one from the single click and one from the double-click
    // event with its release.
    QCOMPARE(clicks.count(), 3);
    QCOMPARE(int(grid.row()), 5);
    QCOMPARE(int(grid.col()), 2);
}

void TestFlexGrid::headingStaysWhileScrolling()
{
    FlexGrid grid;
    fillSamples(grid);
    run(grid, "mark 4");
    // The size the settings window gives the grid: not all rows and columns fit.
    grid.resize(244, 107);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QApplication::processEvents();
    QVERIFY(grid.verticalScrollBar()->isVisible());
    QVERIFY(grid.horizontalScrollBar()->isVisible());

    // The scroll bar counts in pixels, so one row height hides exactly one body row.
    grid.verticalScrollBar()->setValue(grid.rowHeight()); // one row down
    QApplication::processEvents();
    // Row 1 now lies behind the heading, and row 2 starts directly beneath it.
    QCOMPARE(grid.cellRect(0, 0).top(), 0);
    QCOMPARE(grid.cellRect(2, 0).top(), grid.rowHeight());

    // The heading is still painted at the top (probed left of its text).
    const QImage image = grid.viewport()->grab().toImage();
    const QRect heading = grid.cellRect(0, 0);
    QCOMPARE(image.pixelColor(heading.left() + 1, heading.center().y()), rgb(0x00800080));

    // The first body row seen under the heading is row 2; a click there makes it current.
    QSignalSpy clicks(&grid, &FlexGrid::Click);
    const QPoint underHeading(grid.cellRect(2, 1).center());
    // Both the hit test and the click must take the scroll offset into account; without it this
    // point would count as row 1.
    QCOMPARE(grid.cellAt(underHeading), QPoint(1, 2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, underHeading);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(int(grid.row()), 2);
    QCOMPARE(int(grid.col()), 1);

    // Scrolled to the far right and bottom, the last cell can be clicked.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const QRect last = grid.cellRect(7, 10);
    // The whole cell must be in view, so the scroll range has to reach past the last row and
    // column even with both scroll bars taking up room.
    QVERIFY(grid.viewport()->rect().contains(last));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, last.center());
    QCOMPARE(int(grid.row()), 7);
    QCOMPARE(int(grid.col()), 10);
    // The heading moves sideways with its columns but stays at the top.
    QCOMPARE(grid.cellRect(0, 10).top(), 0);
}

// Tab reaches the grid, so that the keyboard can walk its cells; a click
// gives it the focus too, on the clicked cell.
void TestFlexGrid::focusByTabAndClick()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *grid = new FlexGrid(&window);
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(grid);
    layout->addWidget(after);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QVERIFY(before->hasFocus());

    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->cursorCell(), QPoint(0, 1));
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(after->hasFocus());

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(2, 3).center());
    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->cursorCell(), QPoint(3, 2));
}

// The cells probed for colours hold no text, so their centres show pure background. Cell 2:6 is
// the last one covered by "mark 2"; 3:6 below it and 2:7 to its right are just outside the range.
void TestFlexGrid::paintedColours_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("style");     // members 45 and 46
    QTest::addColumn<QString>("probe"); // which point of cell 2:6 (empty) or 0:7 (empty heading)
    QTest::addColumn<uint>("colour");

    QTest::newRow("heading background, design") << "" << 1 << "heading centre" << 0x00800080u;
    QTest::newRow("body background, member 23") << "" << 1 << "body centre" << 0x00000000u;
    QTest::newRow("marked cell background")
        << "mark 2; back 00FFFF80; row 4" << 1 << "body centre" << 0x00FFFF80u;
    QTest::newRow("unmarked neighbour keeps the background")
        << "mark 2; back 00FFFF80; row 4" << 1 << "below centre" << 0x00000000u;
    QTest::newRow("cell beyond the range keeps the background")
        << "mark 2; back 00FFFF80; row 4" << 1 << "right centre" << 0x00000000u;
    QTest::newRow("flat grid line, design colour") << "" << 1 << "body bottom" << 0x00808080u;
    QTest::newRow("three-dimensional body: grid colour above") << "" << 2 << "body top" << 0x00808080u;
    QTest::newRow("no lines with style 0") << "" << 0 << "body bottom" << 0x00000000u;
    QTest::newRow("area beyond the cells, member 29") << "" << 1 << "beyond" << 0x00FF0000u;
}

void TestFlexGrid::paintedColours()
{
    QFETCH(QString, script);
    QFETCH(int, style);
    QFETCH(QString, probe);
    QFETCH(uint, colour);

    FlexGrid grid;
    fillSamples(grid);
    // Black body and blue surroundings differ from each other and from the design grid line
    // colour, so a point that misses its target gives a wrong colour.
    grid.setBackColor(0x00000000);
    grid.setBackColorBkg(0x00FF0000);
    grid.setGridLines(qint16(style));
    grid.setGridLinesFixed(qint16(style));
    run(grid, script);
    // The "beyond" probe lies 20 pixels past the last cell, which needs these extra 40 pixels to
    // be inside the image.
    grid.resize(grid.sizeHint() + QSize(40, 40)); // room beyond the cells
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QApplication::processEvents();

    // Grabs the viewport and not the whole grid, so that points from cellRect() can be used in the
    // image unchanged.
    const QImage image = grid.viewport()->grab().toImage();
    const QRect body = grid.cellRect(2, 6);
    // A probe name without a branch below leaves the point at 0, 0, in the heading, so a new name
    // in the data needs a branch here too.
    QPoint point;
    if (probe == "heading centre")
        point = grid.cellRect(0, 7).center();
    else if (probe == "body centre")
        point = body.center();
    else if (probe == "below centre")
        point = grid.cellRect(3, 6).center();
    else if (probe == "right centre")
        point = grid.cellRect(2, 7).center();
    else if (probe == "body bottom")
        point = QPoint(body.center().x(), body.bottom());
    else if (probe == "body top")
        point = QPoint(body.center().x(), body.top());
    else if (probe == "beyond")
        point = QPoint(grid.cellRect(7, 10).right() + 20, grid.cellRect(7, 10).bottom() + 20);
    QCOMPARE(image.pixelColor(point), rgb(colour));
}

void TestFlexGrid::threeDimensionalHeadingUsesShadowColour()
{
    FlexGrid grid;
    grid.setGridLines(2);
    grid.setGridLinesFixed(2);
    // Pure green for the shadow and pure red for the grid lines, so an edge drawn with the wrong
    // one of the two cannot pass.
    grid.setShadowColor(0x0000FF00);
    grid.setGridColor(0x000000FF);
    grid.resize(grid.sizeHint());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QImage image = grid.viewport()->grab().toImage();
    const QRect heading = grid.cellRect(0, 7);
    // Raised: the dark edge below and right in the shadow colour, a lighter one above.
    QCOMPARE(image.pixelColor(heading.center().x(), heading.bottom()), rgb(0x0000FF00));
    QCOMPARE(image.pixelColor(heading.right(), heading.center().y()), rgb(0x0000FF00));
    QVERIFY(image.pixelColor(heading.center().x(), heading.top()) != rgb(0x0000FF00));
    // Together with the line above: the upper edge is neither shadow nor plain heading background,
    // so a separate line has been drawn there.
    QVERIFY(image.pixelColor(heading.center().x(), heading.top()) != rgb(0x00800080));
    // Inset body: the grid colour above and left, something else below.
    const QRect body = grid.cellRect(3, 7);
    QCOMPARE(image.pixelColor(body.center().x(), body.top()), rgb(0x000000FF));
    QCOMPARE(image.pixelColor(body.left(), body.center().y()), rgb(0x000000FF));
    QVERIFY(image.pixelColor(body.center().x(), body.bottom()) != rgb(0x000000FF));

    // Flat: the same grid-colour line below as on the sides, no shadow colour.
    grid.setGridLines(1);
    grid.setGridLinesFixed(1);
    // Grabbed again after the style change; the two rectangles from above are reused, so the style
    // must not move the cells.
    const QImage flat = grid.viewport()->grab().toImage();
    QCOMPARE(flat.pixelColor(heading.center().x(), heading.bottom()), rgb(0x000000FF));
    QCOMPARE(flat.pixelColor(body.center().x(), body.bottom()), rgb(0x000000FF));
}

void TestFlexGrid::textColoursArePainted()
{
    FlexGrid grid;
    fillSamples(grid);
    grid.setBackColor(0x00000000);
    // The range is left marked on row 1: it is still not painted as a selection.
    run(grid, "row 0; col 7; text H; forecolor 0000FF00; mark 1; fore 000000FF");
    // The red byte is lowest, so 0x00FFFF00 is the cyan that the heading checks below look for.
    grid.setForeColorFixed(0x00FFFF00);
    grid.resize(grid.sizeHint());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QImage image = grid.viewport()->grab().toImage();

    // Row 1 has its own red, and no trace of the grid's green may show under it.
    QVERIFY(hasPixelNear(image, grid.cellRect(1, 3), QColor(255, 0, 0)));
    QVERIFY(!hasPixelNear(image, grid.cellRect(1, 3), QColor(0, 255, 0)));
    // Row 3 was given no colour of its own, so its text must appear in the grid's green.
    QVERIFY(hasPixelNear(image, grid.cellRect(3, 3), QColor(0, 255, 0)));
    QVERIFY(!hasPixelNear(image, grid.cellRect(3, 3), QColor(255, 0, 0)));
    QVERIFY(hasPixelNear(image, grid.cellRect(0, 3), QColor(0, 255, 255)));
    // The "H" was written by the script like a body text, yet it has to take the heading's text
    // colour and not the grid's.
    QVERIFY(hasPixelNear(image, grid.cellRect(0, 7), QColor(0, 255, 255)));
    // The marked range is not painted in the selection colours.
    QCOMPARE(image.pixelColor(grid.cellRect(1, 6).center()), rgb(0x00000000));
    // Searches the whole marked span, columns 0 to 6, for the palette's selection colour.
    QVERIFY(!hasPixelNear(image, grid.cellRect(1, 0).united(grid.cellRect(1, 6)),
                          grid.palette().color(QPalette::Highlight), 0));
}

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestFlexGrid)
#include "tst_flexgrid.moc"
