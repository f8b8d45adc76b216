// The window drawn at the scales desktops use (1, 1.5, 2), as the screen
// gets it: each control painted at its place in the window, which at 1.5
// may be half a device pixel off the grid. Lines that close round something
// must close on every side.

#include "support/Pixels.h"
#include "support/WindowFixture.h"
#include "widgets/MonthCalendar.h"
#include "window/Controls.h"

#include <QImage>
#include <QTest>
#include <cmath>

namespace {

// The window as painted at the scale, in device pixels.
QImage painted(frmConfig &window, qreal scale)
{
    QImage image(QSize(qCeil(window.width() * scale), qCeil(window.height() * scale)), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::magenta);
    window.render(&image);
    return image;
}

// Where a child stands in the image, in device pixels, as a fill of it rounds.
QRect deviceRect(const QWidget *child, const QWidget &window, qreal scale)
{
    const QRect logical(child->mapTo(&window, QPoint(0, 0)), child->size());
    const QRectF mapped(logical.left() * scale, logical.top() * scale, logical.width() * scale,
                        logical.height() * scale);
    return QRect(QPoint(qRound(mapped.left()), qRound(mapped.top())),
                 QPoint(qRound(mapped.right()) - 1, qRound(mapped.bottom()) - 1));
}

// Walks from a pixel outside the rectangle's side towards its middle: what
// is met first of the ring's colour and the fill's. The fill first means it
// shows outside the ring.
bool ringComesFirst(const QImage &image, QPoint from, QPoint step, int steps, QColor ring, QColor fill,
                    QString *where)
{
    QPoint at = from;
    for (int i = 0; i < steps; ++i, at += step) {
        const QColor colour = image.pixelColor(at);
        if (Pixels::near(colour, ring, 6))
            return true;
        if (Pixels::near(colour, fill, 6)) {
            *where = QStringLiteral("the fill at (%1, %2) before the ring").arg(at.x()).arg(at.y());
            return false;
        }
    }
    *where = QStringLiteral("no ring from (%1, %2)").arg(from.x()).arg(from.y());
    return false;
}

// The four sides of a device rectangle, each as a start outside it, a step
// inwards and the steps to its middle; three along each side.
struct Walk {
    QPoint from;
    QPoint step;
    int steps;
};
QList<Walk> walksInto(const QRect &r)
{
    QList<Walk> walks;
    for (const qreal f : {0.25, 0.5, 0.75}) {
        const int x = r.left() + int(r.width() * f);
        const int y = r.top() + int(r.height() * f);
        walks.append({QPoint(x, r.top() - 1), QPoint(0, 1), r.height() / 2 + 1});
        walks.append({QPoint(x, r.bottom() + 1), QPoint(0, -1), r.height() / 2 + 1});
        walks.append({QPoint(r.left() - 1, y), QPoint(1, 0), r.width() / 2 + 1});
        walks.append({QPoint(r.right() + 1, y), QPoint(-1, 0), r.width() / 2 + 1});
    }
    return walks;
}

} // namespace

class TestScales : public QObject
{
    Q_OBJECT

private slots:
    void scales_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << 2.0;
    }

    // Every swatch's dark ring stands between its colour and the panel on
    // all four sides.
    void swatchRingEnclosesItsColour_data() { scales_data(); }
    void swatchRingEnclosesItsColour()
    {
        QFETCH(qreal, scale);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        const QColor fill(255, 0, 0);
        for (int slot = 0; slot < EnvSettings::ColourSlotCount; ++slot)
            window.settings().setColour(slot, 0x000000FF);
        const QImage image = painted(window, scale);
        for (const Swatch *swatch : window.Label5) {
            const QRect r = deviceRect(swatch, window, scale);
            for (const Walk &walk : walksInto(r)) {
                QString where;
                QVERIFY2(ringComesFirst(image, walk.from, walk.step, walk.steps, QColor(0x40, 0x40, 0x40),
                                        fill, &where),
                         qPrintable(swatch->objectName() + QStringLiteral(": ") + where));
            }
            QCOMPARE(image.pixelColor(r.center()), fill);
        }
    }

    // The box round today's date is closed: its colour runs the whole length
    // of each side.
    void todayBoxIsClosed_data() { scales_data(); }
    void todayBoxIsClosed()
    {
        QFETCH(qreal, scale);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        MonthCalendar *calendar = window.Calender;
        // Numbers, lines and the cells' background apart from each other.
        calendar->setGridFontColor(0x0000FFFF);  // yellow
        calendar->setGridLinesColor(0x00FF0000); // blue
        calendar->setDayBackColor(0x00000000);
        const QImage image = painted(window, scale);

        const QList<QDate> sheet = calendar->monthSheet(calendar->value().year(), calendar->value().month());
        const qsizetype index = sheet.indexOf(calendar->value());
        QVERIFY(index >= 0);
        const QRect cell = MonthCalendar::geometryFor(calendar->size()).dayCell(int(index));
        const QPoint offset = calendar->mapTo(&window, QPoint(0, 0));
        // The box stands a logical pixel inside the cell's lines.
        const QRect logical = cell.adjusted(1, 1, -1, -1).translated(offset);
        const QRect box(
            QPoint(qRound(logical.left() * scale), qRound(logical.top() * scale)),
            QPoint(qRound((logical.right() + 1) * scale) - 1, qRound((logical.bottom() + 1) * scale) - 1));
        const QColor yellow(255, 255, 0);
        const auto sideIsWhole = [&](QPoint from, QPoint step, int length) {
            for (int i = 0; i < length; ++i)
                if (!Pixels::near(image.pixelColor(from + i * step), yellow, 6))
                    return false;
            return true;
        };
        QVERIFY2(sideIsWhole(box.topLeft(), QPoint(1, 0), box.width()), "top");
        QVERIFY2(sideIsWhole(box.bottomLeft(), QPoint(1, 0), box.width()), "bottom");
        QVERIFY2(sideIsWhole(box.topLeft(), QPoint(0, 1), box.height()), "left");
        QVERIFY2(sideIsWhole(box.topRight(), QPoint(0, 1), box.height()), "right");
    }
};

QTEST_MAIN(TestScales)
#include "tst_scales.moc"
