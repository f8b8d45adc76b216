// The contrast ratios of the preview's pairs: known ratios, which pairs the
// defaults fail, a dark desktop's text on the detail pane, and the
// lightness that mends a pair.

#include "colours/Contrast.h"
#include "settings/EnvSettings.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>
#include <cmath>

using namespace EnvSettings;

namespace {

std::array<OleColor::Value, ColourSlotCount> defaultColours()
{
    std::array<OleColor::Value, ColourSlotCount> colours{};
    for (int slot = 0; slot < ColourSlotCount; ++slot)
        colours[slot] = colourSlots[slot].defaultColour;
    return colours;
}

// The failing pairs as "fore/back ratio", the detail pane's text as "text".
QStringList failing(const QList<Contrast::Verdict> &verdicts)
{
    QStringList list;
    for (const Contrast::Verdict &verdict : verdicts)
        if (!verdict.passes())
            list << QStringLiteral("%1/%2 %3")
                        .arg(verdict.pair.foreSlot ? QString::number(*verdict.pair.foreSlot)
                                                   : QStringLiteral("text"))
                        .arg(verdict.pair.backSlot)
                        .arg(verdict.ratio, 0, 'f', 2);
    return list;
}

} // namespace

class tst_Contrast : public QObject
{
    Q_OBJECT

private slots:
    void knownRatios_data();
    void knownRatios();
    void defaultsFailTwoPairs();
    void darkDesktopTextOnTheDetailPane();
    void adjustment_data();
    void adjustment();
};

void tst_Contrast::knownRatios_data()
{
    QTest::addColumn<QColor>("fore");
    QTest::addColumn<QColor>("back");
    QTest::addColumn<QString>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << "21.00";
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << "21.00";
    QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << "4.48";
    QTest::newRow("other users' text on the grid") << QColor(0, 64, 0) << QColor(Qt::black) << "1.73";
    QTest::newRow("calendar lines on black") << QColor(0, 0, 255) << QColor(Qt::black) << "2.44";
    QTest::newRow("a colour on itself") << QColor(0x12, 0x34, 0x56) << QColor(0x12, 0x34, 0x56) << "1.00";
}

void tst_Contrast::knownRatios()
{
    QFETCH(QColor, fore);
    QFETCH(QColor, back);
    QFETCH(QString, ratio);
    QCOMPARE(QString::number(Contrast::ratio(fore, back), 'f', 2), ratio);
}

void tst_Contrast::defaultsFailTwoPairs()
{
    const QList<Contrast::Verdict> verdicts = Contrast::judge(defaultColours(), QGuiApplication::palette());
    QCOMPARE(verdicts.size(), Contrast::pairs().size());
    QCOMPARE(failing(verdicts), (QStringList{"4/0 1.73", "6/0 2.44"}));
    // #777777 on white is just short of 4.5: the verdict takes the ratio as
    // it is, not as it is shown.
    std::array<OleColor::Value, ColourSlotCount> colours = defaultColours();
    colours[CurBackColor] = 0x00FFFFFF;
    colours[CurTextColor] = 0x00777777;
    QCOMPARE(failing(Contrast::judge(colours, QGuiApplication::palette())).last(), "13/12 4.48");
}

void tst_Contrast::darkDesktopTextOnTheDetailPane()
{
    // A dark theme gives the detail pane light text on its cream background:
    // the pair fails, and the setting that mends it is the background's.
    QPalette dark = QGuiApplication::palette();
    dark.setColor(QPalette::ButtonText, QColor(0xF0, 0xF0, 0xF0));
    const QList<Contrast::Verdict> verdicts = Contrast::judge(defaultColours(), dark);
    QCOMPARE(failing(verdicts), (QStringList{"4/0 1.73", "6/0 2.44", "text/9 1.10"}));
    QCOMPARE(verdicts.last().pair.mendSlot(), int(DetailBackColor));
}

void tst_Contrast::adjustment_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("other");
    QTest::addColumn<double>("target");
    QTest::newRow("other users' text on black") << QColor(0, 64, 0) << QColor(Qt::black) << 4.5;
    QTest::newRow("calendar lines on black") << QColor(0, 0, 255) << QColor(Qt::black) << 3.0;
    QTest::newRow("grey text on white, darker") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.5;
    QTest::newRow("orange on white, darker") << QColor(0xFF, 0x99, 0x00) << QColor(Qt::white) << 4.5;
    QTest::newRow("light text on cream, darker")
        << QColor(0xF0, 0xF0, 0xF0) << QColor(0xFF, 0xFF, 0xC0) << 4.5;
    QTest::newRow("mid grey on mid grey") << QColor(0x80, 0x80, 0x80) << QColor(0x70, 0x70, 0x70) << 4.5;
}

void tst_Contrast::adjustment()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, other);
    QFETCH(double, target);
    const QColor mended = Contrast::adjustLightness(colour, other, target);
    QVERIFY2(Contrast::ratio(mended, other) >= target, qPrintable(mended.name()));

    // The hue stays, as far as whole bytes allow.
    if (colour.hslSaturation() > 0 && mended.lightness() > 0 && mended.lightness() < 255)
        QVERIFY2(std::abs(mended.hslHueF() - colour.hslHueF()) * 360 < 2.0,
                 qPrintable(QStringLiteral("%1 -> %2").arg(colour.name(), mended.name())));
    else
        QCOMPARE(mended.hslSaturation() == 0, colour.hslSaturation() == 0);

    // The nearest: no lightness closer to the colour's own passes. Tried on
    // whole steps of the 0..255 scale, on both sides.
    const int own = colour.lightness();
    const int distance = std::abs(mended.lightness() - own);
    for (int l = 0; l <= 255; ++l) {
        if (std::abs(l - own) >= distance - 1)
            continue;
        const QColor closer = QColor::fromHsl(std::max(colour.hslHue(), 0), colour.hslSaturation(), l);
        QVERIFY2(
            Contrast::ratio(closer, other) < target,
            qPrintable(QStringLiteral("%1 passes and is nearer than %2").arg(closer.name(), mended.name())));
    }

    // A pair that passes is left as it is.
    QCOMPARE(Contrast::adjustLightness(mended, other, target), mended);
}

QTEST_MAIN(tst_Contrast)
#include "tst_contrast.moc"
