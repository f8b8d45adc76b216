// The font choice and the fitting of texts, seen on desktops that each have
// one Japanese font family only. The font list is read once per process, so
// each desktop is a run of this program of its own under a fontconfig
// configuration that lists only that family's folder (tests/support/fonts).

#include "desktop/JapaneseFont.h"
#include "desktop/Twips.h"
#include "support/Desktops.h"
#include "support/Ink.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QtTest>

namespace {

// The window's interface font, as the window asks for it.
QFont windowFont()
{
    return JapaneseFont::font(QStringLiteral("MS UI Gothic"), 9);
}

// text as a user sees it drawn in font.
QImage drawn(const QFont &font, const QString &text)
{
    QImage image(160, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(4, 28), text);
    return image;
}

} // namespace

// One desktop: runs under the configuration of one font family.
class TestOneDesktop : public QObject
{
    Q_OBJECT

private slots:
    void choosesTheInstalledFace();
    void textShowsWhole_data();
    void textShowsWhole();
};

void TestOneDesktop::choosesTheInstalledFace()
{
    const QString expected = Desktops::expectedFamily();
    QVERIFY(JapaneseFont::installedFamilies().contains(expected));
    // The grid and the calendar ask for the design face, the window for the
    // interface face; on this desktop both come to the same installed face.
    QCOMPARE(JapaneseFont::family(QString::fromUtf8(JapaneseFont::designFamily)), expected);
    QCOMPARE(JapaneseFont::family(QStringLiteral("MS UI Gothic")), expected);
    const QFont font = windowFont();
    QCOMPARE(QFontInfo(font).family(), expected);
    QVERIFY(QFontMetrics(font).inFontUcs4(U'表'));
}

void TestOneDesktop::textShowsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("box"); // logical pixels
    QTest::addColumn<qreal>("ratio");

    // The captions of the settings window in the room they have there (twips):
    // labels in their own boxes; check-box texts beside their box, and frame
    // captions between the frame's sides, less 20 pixels of each.
    struct Caption {
        const char *tag;
        const char *text;
        int width;
        int height;
    };
    static const Caption captions[] = {
        {"Label1(0)", "背景", 375, 195},
        {"Label1(4)", "タイトル文字", 960, 195},
        {"Label1(11)", "データ背景", 870, 195},
        {"Label1(6)", "グリッド", 600, 195},
        {"Label1(7)", "曜日文字", 780, 195},
        {"Label1(14)", "行数", 360, 180},
        {"Label1(16)", "影", 285, 195},
        {"Label1(9)", "文字", 375, 195},
        {"Label1(5)", "文字", 360, 180},
        {"Label1(2)", "色の設定", 780, 240},
        {"Label2(0)", "右ボタン：書式設定", 1545, 195},
        {"Label2(1)", "[UserName] xxxx [SystemDate&Time] xxxx xx", 3675, 255},
        {"Check1(2)", "自分のデータだけ表", 1905 - 300, 240},
        {"Check1(4)", "壁紙吸着の禁止", 1650 - 300, 240},
        {"Check1(1)", "自動", 690 - 300, 240},
        {"Check1(0)", "Bold", 690 - 300, 195},
        {"Frame1(4)", "接続するデータベースのパス\\ファイル名", 4275 - 300, 240},
        {"Frame1(8)", "他ユーザデータ", 1500 - 300, 240},
        {"Frame1(6)", "当日のデータ", 1875 - 300, 240},
    };
    for (const qreal ratio : {1.0, 1.5, 2.0})
        for (const Caption &caption : captions)
            QTest::addRow("%s at %g", caption.tag, ratio)
                << QString::fromUtf8(caption.text) << Twips::toPixels(QSize(caption.width, caption.height))
                << ratio;
}

// Drawn in the fitted font, a caption leaves no stroke outside its box; it
// keeps the window's face and never grows.
void TestOneDesktop::textShowsWhole()
{
    QFETCH(QString, text);
    QFETCH(QSize, box);
    QFETCH(qreal, ratio);
    const QFont font = windowFont();
    const QFont fitted = JapaneseFont::fitted(font, text, box, ratio);

    const Ink::Drawn drawn = Ink::draw(fitted, text, box, ratio);
    QVERIFY2(drawn.inside, "nothing was drawn");
    QVERIFY2(drawn.outside.isNull(), qPrintable(Ink::spill(fitted, drawn)));
    QCOMPARE(fitted.family(), font.family());
    QVERIFY(fitted.pointSizeF() <= font.pointSizeF());
}

// Runs a desktop of each Japanese font family the tests install.
class TestJapaneseFont : public QObject
{
    Q_OBJECT

private slots:
    void eachDesktop_data();
    void eachDesktop();
    void tooSmallABoxStopsAtLegibleSize();
    void textBeyondTheFace_data();
    void textBeyondTheFace();
};

void TestJapaneseFont::eachDesktop_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("family");
    for (const Desktops::Desktop &desktop : Desktops::all)
        QTest::newRow(desktop.name) << desktop.configuration << desktop.folder << desktop.family;
}

void TestJapaneseFont::eachDesktop()
{
    QFETCH(QString, configuration);
    QFETCH(QString, folder);
    QFETCH(QString, family);
    Desktops::runAs(configuration, folder, family);
}

void TestJapaneseFont::tooSmallABoxStopsAtLegibleSize()
{
    const QFont fitted =
        JapaneseFont::fitted(windowFont(), QStringLiteral("接続するデータベース"), QSize(20, 13));
    QCOMPARE(fitted.pointSizeF(), 6.0);
}

void TestJapaneseFont::textBeyondTheFace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("faceAlone");
    QTest::addColumn<bool>("faceLacksIt"); // the face alone would draw a box

    QTest::newRow("kana and kanji") << QStringLiteral("接続するデータベース") << true << false;
    QTest::newRow("Latin, digits, signs") << QStringLiteral("[UserName] 12/01 9:21 &") << true << false;
    QTest::newRow("full-width signs") << QStringLiteral("＆＠※〒　（）") << true << false;
    QTest::newRow("a letter no Japanese face has") << QStringLiteral("ع") << false << true;
    QTest::newRow("kana with a combining sound mark") << QStringLiteral("か\u3099") << false << false;
    QTest::newRow("kanji with a variation selector") << QStringLiteral("葛\U000E0100") << false << false;
}

// The window's own texts are drawn from the chosen face alone; a text the
// face cannot draw as it stands is drawn exactly as the full font draws it:
// missing letters from a face that has them, marks placed by the face's rules.
void TestJapaneseFont::textBeyondTheFace()
{
    QFETCH(QString, text);
    QFETCH(bool, faceAlone);
    QFETCH(bool, faceLacksIt);
    const QFont face = windowFont();
    QVERIFY2(face.styleStrategy() & QFont::NoFontMerging, "the window's face should draw its texts alone");
    QFont full = face;
    full.setStyleStrategy(QFont::PreferDefault);

    const QFont shown = JapaneseFont::covering(face, text);
    QCOMPARE(shown == face, faceAlone);
    if (!faceAlone)
        QCOMPARE(drawn(shown, text), drawn(full, text));
    if (faceLacksIt)
        QVERIFY(drawn(face, text) != drawn(full, text));
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (Desktops::inOneDesktop()) {
        TestOneDesktop desktop;
        return QTest::qExec(&desktop, argc, argv);
    }
    TestJapaneseFont test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_japanesefont.moc"
