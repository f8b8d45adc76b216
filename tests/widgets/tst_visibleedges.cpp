#include "widgets/VisibleEdges.h"

#include <QPalette>
#include <QtTest>

// Whether the style's own edge of a tick box or a text box is lost, decided
// from the contrast of that edge (the window colour made darker) with the box
// and with the panel: lost below 1.5 on both sides, as the guidelines measure
// contrast. The grey panels lie a few levels either side of where the ratio
// crosses 1.5, so a luminance computed wrongly moves one of them across.
class TestVisibleEdges : public QObject
{
    Q_OBJECT

private slots:
    void edgeLost_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("base");
        QTest::addColumn<bool>("lost");
        QTest::newRow("light panel, white boxes") << QColor(0xef, 0xef, 0xef) << QColor(Qt::white) << false;
        QTest::newRow("black panel, black boxes") << QColor(Qt::black) << QColor(Qt::black) << true;
        QTest::newRow("black panel, white boxes") << QColor(Qt::black) << QColor(Qt::white) << false;
        // The edge against the panel: about 1.48 and 1.52.
        QTest::newRow("grey 86, just below") << QColor(86, 86, 86) << QColor(86, 86, 86) << true;
        QTest::newRow("grey 95, just above") << QColor(95, 95, 95) << QColor(95, 95, 95) << false;
        // A dark theme's panel and boxes.
        QTest::newRow("grey 20") << QColor(20, 20, 20) << QColor(20, 20, 20) << true;
    }

    void edgeLost()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, base);
        QFETCH(bool, lost);
        QPalette palette;
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::Base, base);
        QCOMPARE(VisibleEdges::edgeLost(palette), lost);
    }
};

QTEST_MAIN(TestVisibleEdges)
#include "tst_visibleedges.moc"
