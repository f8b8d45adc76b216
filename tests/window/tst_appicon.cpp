// The window's icon is the installed drawing, rendered at each size: not an
// empty square when the drawing is missing from the program.

#include "window/AppIcon.h"

#include <QImage>
#include <QTest>

class TestAppIcon : public QObject
{
    Q_OBJECT

private slots:
    void showsTheDrawing_data();
    void showsTheDrawing();
};

void TestAppIcon::showsTheDrawing_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {16, 32, 48, 256})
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

QTEST_MAIN(TestAppIcon)

#include "tst_appicon.moc"
