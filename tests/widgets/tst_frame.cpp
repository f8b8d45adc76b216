#include "desktop/JapaneseFont.h"
#include "desktop/Twips.h"
#include "support/Pixels.h"
#include "widgets/Frame.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// The interface font the settings window gives its frames.
QFont windowFont()
{
    return JapaneseFont::font(QStringLiteral("MS UI Gothic"), 9);
}

// The frame as it is painted at a device pixel ratio, in device pixels.
QImage painted(Frame &frame, qreal devicePixelRatio)
{
    QImage image(frame.size() * devicePixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::magenta);
    frame.render(&image);
    return image;
}

QRgb dark(const Frame &frame)
{
    return frame.palette().color(QPalette::Dark).rgb();
}

QRgb light(const Frame &frame)
{
    return frame.palette().color(QPalette::Light).rgb();
}

QRgb background(const Frame &frame)
{
    return frame.palette().color(QPalette::Window).rgb();
}

bool rowIs(const QImage &image, int y, int fromX, int toX, QRgb colour)
{
    for (int x = fromX; x <= toX; ++x)
        if (image.pixel(x, y) != colour)
            return false;
    return true;
}

// Rows and columns (device pixels) where the caption's text left ink: pixels
// clearly darker than both the panel and the border's dark stroke.
QRect captionInk(const QImage &image, const Frame &frame)
{
    const int limit = qGray(dark(frame)) - 40;
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < limit)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

bool columnIs(const QImage &image, int x, int fromY, int toY, QRgb colour)
{
    for (int y = fromY; y <= toY; ++y)
        if (image.pixel(x, y) != colour)
            return false;
    return true;
}

// The first row from the top, in a column, that shows the dark stroke.
int firstDarkRow(const QImage &image, int x, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) == colour)
            return y;
    return -1;
}

} // namespace

class TestFrame : public QObject
{
    Q_OBJECT

private slots:
    void etchedBorder_data();
    void etchedBorder();
    void captionStandsInTopLine_data();
    void captionStandsInTopLine();
    void firstControlsClearOfBorder_data();
    void firstControlsClearOfBorder();
    void childrenKeepTheirPositions();
    void behindTheCaptionBandShows();
    void longCaptionShowsWhole();
    void screenReadersHearAGroup();
};

void TestFrame::etchedBorder_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
    QTest::newRow("scale 2") << 2.0;
}

// Every side is a dark stroke with a light one beside it, both clearly apart
// from the panel's colour, in whole device pixels at every scale.
void TestFrame::etchedBorder()
{
    QFETCH(qreal, ratio);
    Frame frame(QStringLiteral("全体"));
    frame.setFont(windowFont());
    frame.resize(168, 31);
    const QImage image = painted(frame, ratio);

    QVERIFY2(qAbs(qGray(dark(frame)) - qGray(background(frame))) >= 60,
             "the dark stroke must stand out from the panel");
    // The device row or column that shows logical pixel l.
    const auto at = [ratio](int l) { return int((l + 0.5) * ratio); };
    const int top = frame.borderTop();
    const int w = frame.width();
    const int h = frame.height();
    const int y = at(h * 3 / 4);
    const int x = at(w - 20); // well right of the caption

    // Top and left: dark outside, light inside, then the panel.
    QCOMPARE(image.pixel(x, at(top)), dark(frame));
    QCOMPARE(image.pixel(x, at(top + 1)), light(frame));
    QVERIFY(rowIs(image, at(top + 2), at(w / 2), at(w - 3), background(frame)));
    QCOMPARE(image.pixel(at(0), y), dark(frame));
    QCOMPARE(image.pixel(at(1), y), light(frame));
    // Bottom and right: the light stroke is the outer one.
    QCOMPARE(image.pixel(at(w - 1), y), light(frame));
    QCOMPARE(image.pixel(at(w - 2), y), dark(frame));
    QCOMPARE(image.pixel(x, at(h - 1)), light(frame));
    QCOMPARE(image.pixel(x, at(h - 2)), dark(frame));
    // Nothing is left unpainted.
    QVERIFY(!Pixels::contains(image, image.rect(), Qt::magenta, 0));
}

void TestFrame::captionStandsInTopLine_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("ratio");

    QTest::newRow("全体, scale 1") << QStringLiteral("全体") << 168 << 1.0;
    QTest::newRow("全体, scale 2") << QStringLiteral("全体") << 168 << 2.0;
    QTest::newRow("スケジュール部, scale 1.5") << QStringLiteral("スケジュール部") << 283 << 1.5;
    QTest::newRow("database path, scale 1")
        << QStringLiteral("接続するデータベースのパス\\ファイル名") << 285 << 1.0;
}

// The top line runs at half the caption's height, through its middle, and is
// left out where the caption stands.
void TestFrame::captionStandsInTopLine()
{
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(qreal, ratio);
    Frame frame(caption);
    frame.setFont(windowFont());
    frame.resize(width, 31);
    const QImage image = painted(frame, ratio);

    const QRect ink = captionInk(image, frame);
    QVERIFY2(ink.isValid(), "the caption is not drawn");
    const int lineRow = firstDarkRow(image, image.width() - 10, dark(frame));
    const int captionHeight = qRound(QFontMetrics(frame.captionFont()).height() * ratio);
    QVERIFY2(qAbs(lineRow - captionHeight / 2) <= qCeil(ratio),
             qPrintable(QStringLiteral("top line at %1, caption %2 high").arg(lineRow).arg(captionHeight)));
    QVERIFY2(ink.top() < lineRow && lineRow < ink.bottom(), "the top line does not run through the caption");

    // Left of the caption and right of it the line is whole; under the caption
    // (and a little either side) there is no stroke at all.
    const int lightRow = lineRow + qCeil(ratio);
    QVERIFY(rowIs(image, lineRow, 0, ink.left() - qRound(4 * ratio), dark(frame)));
    QVERIFY(rowIs(image, lineRow, ink.right() + qRound(5 * ratio), image.width() - qRound(2 * ratio),
                  dark(frame)));
    for (int x = ink.left(); x <= ink.right(); ++x)
        QVERIFY2(image.pixel(x, lightRow) != light(frame), "the light stroke crosses the caption");
}

void TestFrame::firstControlsClearOfBorder_data()
{
    // The frames of the settings window with their first controls, in twips:
    // the frame's size, then the control's left, top, width and height.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("frameTwips");
    QTest::addColumn<QRect>("childTwips");

    QTest::newRow("データ表示方法: Check1(2)")
        << QStringLiteral("データ表示方法") << QSize(3690, 450) << QRect(90, 180, 1905, 240);
    QTest::newRow("接続するデータベースのパス: Text1(0)")
        << QStringLiteral("接続するデータベースのパス\\ファイル名") << QSize(4275, 460)
        << QRect(45, 180, 3000, 270);
    QTest::newRow("詳細部: Label5(9)")
        << QStringLiteral("詳細部") << QSize(1590, 460) << QRect(1140, 165, 225, 225);
    QTest::newRow("カレンダー部: Label1(7)")
        << QStringLiteral("カレンダー部") << QSize(4260, 460) << QRect(225, 220, 780, 195);
    QTest::newRow("スケジュール部: Frame1(6)")
        << QStringLiteral("スケジュール部") << QSize(4245, 1545) << QRect(90, 225, 1875, 460);
    QTest::newRow("見出し: Label1(1)")
        << QStringLiteral("見出し") << QSize(1950, 460) << QRect(45, 225, 420, 195);
    QTest::newRow("全体: Label5(0)") << QStringLiteral("全体") << QSize(2520, 460)
                                     << QRect(570, 165, 285, 225);
    QTest::newRow("全体: Label1(0)") << QStringLiteral("全体") << QSize(2520, 460)
                                     << QRect(165, 210, 375, 195);
}

// No stroke of the border runs through a control at its designed place, and
// the left line shows beside the control nearest to it.
void TestFrame::firstControlsClearOfBorder()
{
    QFETCH(QString, caption);
    QFETCH(QSize, frameTwips);
    QFETCH(QRect, childTwips);
    Frame frame(caption);
    frame.setFont(windowFont());
    frame.resize(Twips::toPixels(frameTwips));
    const QRect child =
        Twips::toPixels(childTwips.x(), childTwips.y(), childTwips.width(), childTwips.height());
    const QImage image = painted(frame, 1.0);

    // No stroke runs across the control's place: no row of it all in one of
    // the border's colours, nor any column. The bottom and right lines are
    // left out: the path box covers the bottom line by design.
    const QRect place = child.intersected(QRect(0, 0, frame.width() - 2, frame.height() - 2));
    for (const QRgb stroke : {dark(frame), light(frame)}) {
        for (int y = place.top(); y <= place.bottom(); ++y)
            QVERIFY2(!rowIs(image, y, place.left(), place.right(), stroke),
                     qPrintable(QStringLiteral("a line runs across the control at row %1").arg(y)));
        for (int x = place.left(); x <= place.right(); ++x)
            QVERIFY2(!columnIs(image, x, place.top(), place.bottom(), stroke),
                     qPrintable(QStringLiteral("a line runs down the control at column %1").arg(x)));
    }
    // The top line (with its light stroke) passes above the control, the left
    // line beside it, clear of it.
    const int topLine = firstDarkRow(image, frame.width() - 3, dark(frame));
    QVERIFY2(
        topLine >= 0 && topLine + 1 < child.top(),
        qPrintable(QStringLiteral("top line at row %1, control from row %2").arg(topLine).arg(child.top())));
    QVERIFY(child.left() >= 2);
    const int middle = child.center().y();
    QCOMPARE(image.pixel(0, middle), dark(frame));
    QCOMPARE(image.pixel(1, middle), light(frame));
}

// Children stay where they are put, whatever the caption and font do.
void TestFrame::childrenKeepTheirPositions()
{
    Frame frame(QStringLiteral("自分のデータ"));
    frame.setFont(windowFont());
    frame.resize(Twips::toPixels(QSize(1935, 460)));
    auto *swatch = new QWidget(&frame);
    const QRect designed = Twips::toPixels(450, 180, 285, 225);
    swatch->setGeometry(designed);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    frame.setCaption(QStringLiteral("他ユーザデータ"));
    QFont larger = windowFont();
    larger.setPointSizeF(14);
    frame.setFont(larger);
    frame.resize(frame.width() + 20, frame.height() + 10);
    QCoreApplication::processEvents();
    QCOMPARE(swatch->geometry(), designed);
    QCOMPARE(frame.contentsRect(), frame.rect());
}

// Frames lie in front of the caption label above them ("色の設定" reaches down
// into the band of "全体" above its top line); the label must stay seen there.
void TestFrame::behindTheCaptionBandShows()
{
    QWidget panel;
    panel.resize(Twips::toPixels(QSize(4380, 1500)));
    auto *label = new QWidget(&panel);
    label->setAutoFillBackground(true);
    QPalette red = label->palette();
    red.setColor(QPalette::Window, Qt::red);
    label->setPalette(red);
    label->setGeometry(Twips::toPixels(5670 - 3735, 705 - 45, 780, 240));
    auto *frame = new Frame(QStringLiteral("全体"), &panel);
    frame->setFont(windowFont());
    frame->setGeometry(Twips::toPixels(3780 - 3735, 870 - 45, 2520, 460));
    frame->raise();

    const QImage image = panel.grab().toImage();
    const QRect overlap = label->geometry().intersected(frame->geometry());
    QVERIFY(!overlap.isEmpty());
    const QRect band = overlap.intersected(QRect(0, 0, panel.width(), frame->y() + frame->borderTop()));
    QVERIFY(!band.isEmpty());
    for (int y = band.top(); y <= band.bottom(); ++y)
        QVERIFY2(rowIs(image, y, band.left(), band.right(), QColor(Qt::red).rgb()),
                 qPrintable(QStringLiteral("the label is hidden at row %1").arg(y)));
}

// A caption longer than the frame is made smaller, not cut, and keeps clear
// of the right line.
void TestFrame::longCaptionShowsWhole()
{
    const QString caption = QStringLiteral("接続するデータベースのパス\\ファイル名");
    Frame frame(caption);
    frame.setFont(windowFont());
    frame.resize(QFontMetrics(windowFont()).horizontalAdvance(caption) * 3 / 4, 31);
    QVERIFY(frame.captionFont().pointSizeF() < windowFont().pointSizeF());

    const QImage image = painted(frame, 1.0);
    const QRect ink = captionInk(image, frame);
    QVERIFY(ink.isValid());
    QVERIFY2(ink.right() < frame.width() - 4, "the caption runs into the right line");
    QVERIFY(ink.left() > 2);
}

void TestFrame::screenReadersHearAGroup()
{
    Frame frame(QStringLiteral("カレンダー部"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&frame);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Grouping);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("カレンダー部"));
    frame.setCaption(QStringLiteral("詳細部"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("詳細部"));
}

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
