// The window's icon is the installed drawing, rendered at each size: not an
// empty square when the drawing is missing from the program; the sizes a
// window manager shows at the window's scale, decoded without loading the
// system's image plugins.

#include "window/AppIcon.h"

#include <QFile>
#include <QImage>
#include <QTest>

class TestAppIcon : public QObject
{
    Q_OBJECT

private slots:
    void showsTheDrawing_data();
    void showsTheDrawing();
    void sizesForTheScale_data();
    void sizesForTheScale();
    void noImagePluginLoaded();
};

void TestAppIcon::showsTheDrawing_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {16, 32, 48, 64})
        QTest::addRow("%d px", size) << size;
}

void TestAppIcon::showsTheDrawing()
{
    QFETCH(int, size);
    const QIcon icon = AppIcon::icon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    // Points on the 16-unit grid of the drawing, at the middle of a pixel.
    auto at = [&](double x, double y) {
        return image.pixelColor(int(x * size / 16.0), int(y * size / 16.0));
    };
    QCOMPARE(at(0.2, 0.2).alpha(), 0);                            // outside the leaf
    QCOMPARE(at(5.5, 3.5).rgb(), QColor(0x80, 0x00, 0x80).rgb()); // the header
    QCOMPARE(at(5.5, 6.5).rgb(), QColor(Qt::white).rgb());        // the sheet
    const QColor dot = at(10.3, 12.3);                            // the palette dot's ring
    QVERIFY2(dot.red() > 200 && dot.green() < 80 && dot.blue() < 80, qPrintable(dot.name()));
}

void TestAppIcon::sizesForTheScale_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QList<QSize>>("sizes");
    const auto square = [](std::initializer_list<int> sides) {
        QList<QSize> sizes;
        for (const int side : sides)
            sizes << QSize(side, side);
        return sizes;
    };
    QTest::newRow("scale 1") << 1.0 << square({16, 24, 32, 48, 64});
    QTest::newRow("scale 1.5") << 1.5 << square({16, 24, 32, 48, 64});
    QTest::newRow("scale 2") << 2.0 << square({16, 24, 32, 48, 64, 128});
    QTest::newRow("scale 4") << 4.0 << square({16, 24, 32, 48, 64, 128, 256});
}

void TestAppIcon::sizesForTheScale()
{
    QFETCH(qreal, ratio);
    QFETCH(QList<QSize>, sizes);
    QCOMPARE(AppIcon::icon(ratio).availableSizes(), sizes);
}

// A reader that guesses the format loads every image plugin (and the
// libraries behind them) to ask it: memory the program never needs again.
void TestAppIcon::noImagePluginLoaded()
{
    const QIcon icon = AppIcon::icon(2.0);
    for (const QSize &size : icon.availableSizes())
        QCOMPARE(icon.pixmap(size, 1.0).size(), size);
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY2(!mapped.contains("/imageformats/"), mapped.constData());
}

QTEST_MAIN(TestAppIcon)

#include "tst_appicon.moc"
