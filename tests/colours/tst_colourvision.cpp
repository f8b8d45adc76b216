// The colour-vision transforms against the papers' published values: the
// columns of Machado, Oliveira and Fernandes' matrices for full protan and
// deutan, the RGB form of Brettel, Viénot and Mollon's tritan projection
// (the halves its separating plane picks), and the luminance of an
// achromat; greys stay grey, and severity 0 changes nothing.

#include "colours/ColourVision.h"
#include "colours/Contrast.h"

#include <QTest>
#include <cmath>

using ColourVision::Deficiency;

Q_DECLARE_METATYPE(ColourVision::Deficiency)

class tst_ColourVision : public QObject
{
    Q_OBJECT

private slots:
    void primaries_data();
    void primaries();
    void greysStayGrey_data();
    void greysStayGrey();
    void severityZeroChangesNothing_data();
    void severityZeroChangesNothing();
    void achromatSeesLuminance();
};

void tst_ColourVision::primaries_data()
{
    QTest::addColumn<Deficiency>("deficiency");
    QTest::addColumn<int>("primary"); ///< 0 red, 1 green, 2 blue
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("g");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("tolerance");

    // Machado et al. 2009, table 1, severity 1.0: exact.
    QTest::newRow("protan red") << Deficiency::Protan << 0 << 0.152286 << 0.114503 << -0.003882 << 1e-6;
    QTest::newRow("protan green") << Deficiency::Protan << 1 << 1.052583 << 0.786281 << -0.048116 << 1e-6;
    QTest::newRow("protan blue") << Deficiency::Protan << 2 << -0.204868 << 0.099216 << 1.051998 << 1e-6;
    QTest::newRow("deutan red") << Deficiency::Deutan << 0 << 0.367322 << 0.280085 << -0.011820 << 1e-6;
    QTest::newRow("deutan green") << Deficiency::Deutan << 1 << 0.860646 << 0.672501 << 0.042940 << 1e-6;
    QTest::newRow("deutan blue") << Deficiency::Deutan << 2 << -0.227968 << 0.047413 << 0.968881 << 1e-6;
    // Brettel et al. 1997 for tritans, as the published RGB matrices of its
    // two half-planes give it (red on the 485 nm side, green and blue on the
    // 660 nm side); they were rounded to five places from the cone model.
    QTest::newRow("tritan red") << Deficiency::Tritan << 0 << 1.01354 << -0.01181 << 0.07707 << 5e-4;
    QTest::newRow("tritan green") << Deficiency::Tritan << 1 << 0.19999 << 0.82565 << 1.13825 << 5e-4;
    QTest::newRow("tritan blue") << Deficiency::Tritan << 2 << -0.13336 << 0.11626 << 0.24098 << 5e-4;
    QTest::newRow("achromat green") << Deficiency::Achromat << 1 << 0.7152 << 0.7152 << 0.7152 << 1e-9;
}

void tst_ColourVision::primaries()
{
    QFETCH(Deficiency, deficiency);
    QFETCH(int, primary);
    QFETCH(double, r);
    QFETCH(double, g);
    QFETCH(double, b);
    QFETCH(double, tolerance);
    const ColourVision::Linear3 in{primary == 0 ? 1.0 : 0.0, primary == 1 ? 1.0 : 0.0,
                                   primary == 2 ? 1.0 : 0.0};
    const ColourVision::Linear3 seen = ColourVision::simulateLinear(in, deficiency);
    QVERIFY2(std::abs(seen.r - r) < tolerance, qPrintable(QString::number(seen.r)));
    QVERIFY2(std::abs(seen.g - g) < tolerance, qPrintable(QString::number(seen.g)));
    QVERIFY2(std::abs(seen.b - b) < tolerance, qPrintable(QString::number(seen.b)));
}

void tst_ColourVision::greysStayGrey_data()
{
    QTest::addColumn<Deficiency>("deficiency");
    QTest::newRow("protan") << Deficiency::Protan;
    QTest::newRow("deutan") << Deficiency::Deutan;
    QTest::newRow("tritan") << Deficiency::Tritan;
    QTest::newRow("achromat") << Deficiency::Achromat;
}

void tst_ColourVision::greysStayGrey()
{
    // Every model keeps the neutral axis: a grey looks the same to all.
    QFETCH(Deficiency, deficiency);
    for (const int level : {0, 0x40, 0x80, 0xC0, 0xFF}) {
        const QColor seen = ColourVision::simulate(QColor(level, level, level), deficiency);
        for (const int channel : {seen.red(), seen.green(), seen.blue()})
            QVERIFY2(
                std::abs(channel - level) <= 1,
                qPrintable(QStringLiteral("%1 -> %2").arg(QColor(level, level, level).name(), seen.name())));
    }
}

void tst_ColourVision::severityZeroChangesNothing_data()
{
    greysStayGrey_data();
}

void tst_ColourVision::severityZeroChangesNothing()
{
    QFETCH(Deficiency, deficiency);
    for (const QColor &colour :
         {QColor(0xFF, 0x00, 0x00), QColor(0x00, 0x40, 0x00), QColor(0x12, 0x34, 0xFE)}) {
        QCOMPARE(ColourVision::simulate(colour, deficiency, 0.0), colour);
        QVERIFY(ColourVision::simulate(colour, deficiency, 1.0) != colour);
    }
    QCOMPARE(ColourVision::simulate(QColor(0xFF, 0x00, 0x00), Deficiency::None), QColor(0xFF, 0x00, 0x00));
}

void tst_ColourVision::achromatSeesLuminance()
{
    // To an achromat, a colour is the grey of the same luminance: the
    // contrast ratio of any pair is what it was.
    const QColor a(0x00, 0x40, 0x00), b(0xFF, 0xFF, 0x00);
    const QColor seenA = ColourVision::simulate(a, Deficiency::Achromat);
    const QColor seenB = ColourVision::simulate(b, Deficiency::Achromat);
    QCOMPARE(seenA.hslSaturation(), 0);
    QCOMPARE(QString::number(Contrast::ratio(seenA, seenB), 'f', 1),
             QString::number(Contrast::ratio(a, b), 'f', 1));
}

QTEST_MAIN(tst_ColourVision)
#include "tst_colourvision.moc"
