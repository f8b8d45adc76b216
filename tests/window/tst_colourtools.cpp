// The preview menu's colour items through the real window: what a swatch
// in a pair hard to read says, the contrast window's mend as one step, the
// colour-vision view that changes only the mock-up, and schemes loaded,
// refused and exported.

#include "colours/Contrast.h"
#include "colours/Scheme.h"
#include "support/WindowFixture.h"
#include "widgets/FlexGrid.h"
#include "widgets/MonthCalendar.h"
#include "window/Controls.h"
#include "window/Layout.h"

#include <QAccessible>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace EnvSettings;
using ColourVision::Deficiency;

namespace {

// The preview menu's colour items, as the menu holds them.
struct ColourMenu {
    QMenu menu;
    explicit ColourMenu(frmConfig &window) { window.AddColourItems(menu); }
    // The item of that path ("配色", "標準"), or null.
    QAction *item(const QStringList &path)
    {
        QMenu *in = &menu;
        for (int i = 0; i < path.size(); ++i) {
            QAction *found = nullptr;
            for (QAction *action : in->actions())
                if (action->text() == path[i])
                    found = action;
            if (!found || i + 1 == path.size())
                return found;
            in = found->menu();
            if (!in)
                return nullptr;
        }
        return nullptr;
    }
    void choose(const QStringList &path)
    {
        QAction *action = item(path);
        QVERIFY2(action, qPrintable(path.join(u'>')));
        action->trigger();
    }
};

Scheme builtIn(const char *id)
{
    for (const SchemeFile::BuiltIn &scheme : SchemeFile::builtIns())
        if (scheme.id == QLatin1String(id))
            return scheme.scheme;
    return {};
}

// The colours the mock-up shows now, as its controls hold them.
QList<OleColor::Value> previewColours(const frmConfig &window)
{
    return {window.backColour(),
            window.Spd->backColorFixed(),
            window.Spd->foreColorFixed(),
            window.Spd->gridColor(),
            window.Calender->gridLinesColor(),
            window.Calender->dayFontColor(),
            window.Calender->gridFontColor(),
            window.Calender->dayBackColor(),
            window.Label2[Layout::DetailLabel]->backColour(),
            window.Label2[Layout::DetailLabel]->foreColour(),
            window.Label2[Layout::TitleLabel]->foreColour()};
}

} // namespace

class tst_ColourTools : public QObject
{
    Q_OBJECT

private slots:
    void swatchSaysWhichPairIsHardToRead();
    void contrastWindowMendsAsOneStep();
    void colourVisionChangesOnlyTheMockUp();
    void schemeLoadsAsOneStep();
    void badSchemeFileChangesNothing();
    void exportWritesTheScheme();
    void savedSchemeIsOfferedInTheMenu();
};

void tst_ColourTools::swatchSaysWhichPairIsHardToRead()
{
    WindowFixture fixture;
    frmConfig &window = fixture.load();
    const QString otherUsers =
        QStringLiteral("背景 黒 (#000000) とのコントラスト比 1.73 : 1（読みにくい、4.5 以上が目安）");
    QVERIFY2(window.Label5[OtherUserText]->toolTip().contains(otherUsers),
             qPrintable(window.Label5[4]->toolTip()));
    QVERIFY(QAccessible::queryAccessibleInterface(window.Label5[OtherUserText])
                ->text(QAccessible::Description)
                .contains(otherUsers));
    // The background's swatch names both of its failing pairs.
    QVERIFY(window.Label5[FormBackColor]->toolTip().contains(
        QStringLiteral("文字 深緑 (#004000) とのコントラスト比 1.73 : 1")));
    QVERIFY(window.Label5[FormBackColor]->toolTip().contains(
        QStringLiteral("グリッド 青 (#0000FF) とのコントラスト比 2.44 : 1（見分けにくい、3 以上が目安）")));
    QVERIFY(!window.Label5[MyDataText]->toolTip().contains(QStringLiteral("コントラスト比")));

    // Mended, the pair says nothing more; no box pops up on the way.
    window.settings().edit(SettingsModel::Value::ofColour(OtherUserText, 0x00FFFFFF));
    QVERIFY(!window.Label5[OtherUserText]->toolTip().contains(QStringLiteral("コントラスト比")));
    QCOMPARE(window.Label5[FormBackColor]->toolTip().count(QStringLiteral("コントラスト比")), 1);
    QCOMPARE(MessageBox::Seam::takeShown(), QStringList());

    // A dark desktop gives the detail pane light text on its cream: the
    // pane's swatch, the setting that mends it, says so.
    QVERIFY(!window.Label5[DetailBackColor]->toolTip().contains(QStringLiteral("コントラスト比")));
    QPalette dark = window.palette();
    dark.setColor(QPalette::ButtonText, QColor(0xF0, 0xF0, 0xF0));
    window.setPalette(dark);
    QVERIFY2(window.Label5[DetailBackColor]->toolTip().contains(
                 QStringLiteral("詳細部の文字（デスクトップの文字色） システムカラー：ボタン文字 (#F0F0F0) "
                                "とのコントラスト比 1.10 : 1")),
             qPrintable(window.Label5[DetailBackColor]->toolTip()));
}

void tst_ColourTools::contrastWindowMendsAsOneStep()
{
    WindowFixture fixture;
    frmConfig &window = fixture.load();
    ColourMenu(window).choose({QStringLiteral("コントラストを確認…")});
    QWidget *list = window.ContrastWindow();
    QVERIFY(list->isVisible());
    // The two default pairs that fail have a button each.
    QList<QPushButton *> mends = list->findChildren<QPushButton *>();
    QCOMPARE(mends.size(), 2);
    QPushButton *mend = nullptr;
    for (QPushButton *button : mends)
        if (button->text().contains(QStringLiteral("「文字」")))
            mend = button;
    QVERIFY(mend);
    QTest::mouseClick(mend, Qt::LeftButton);

    const QColor mended = OleColor::toQColor(window.settings().colour(OtherUserText));
    QVERIFY(Contrast::ratio(mended, QColor(Qt::black)) >= 4.5);
    QCOMPARE(mended.hslHue(), 120); // still green
    QCOMPARE(window.Label5[OtherUserText]->colour(), window.settings().colour(OtherUserText));
    QTRY_COMPARE(list->findChildren<QPushButton *>().size(), 1);
    QVERIFY(window.settings().undo());
    QCOMPARE(window.settings().colour(OtherUserText), OleColor::Value(0x00004000));
    QVERIFY(!window.settings().canUndo());
}

void tst_ColourTools::colourVisionChangesOnlyTheMockUp()
{
    WindowFixture fixture;
    fixture.writeEnv("frmConfig.BackColor=0\r\nLabel3.BackColor=-2147483633\r\nDBPath=C:\\db.mdb\r\n");
    frmConfig &window = fixture.load();
    const QList<OleColor::Value> normal = previewColours(window);
    const QImage swatchBefore = window.Label5[CurBackColor]->grab().toImage();

    ColourMenu(window).choose({QStringLiteral("色の見え方"), QStringLiteral("2 型（D 型）")});
    QCOMPARE(window.colourVision(), Deficiency::Deutan);
    const QList<OleColor::Value> seen = previewColours(window);
    QVERIFY(seen != normal);
    // The calendar's grid lines, pure blue, as a deutan sees them; the
    // settings and the swatches keep their colours.
    QCOMPARE(window.Calender->gridLinesColor(),
             OleColor::fromQColor(ColourVision::simulate(QColor(0, 0, 255), Deficiency::Deutan)));
    QCOMPARE(window.settings().colour(CalendarGridLines), OleColor::Value(0x00FF0000));
    QCOMPARE(window.Label5[CurBackColor]->grab().toImage(), swatchBefore);
    QVERIFY(!window.settings().canUndo());
    // One line over the mock-up says so.
    const QList<QLabel *> lines = window.findChildren<QLabel *>();
    const auto said = std::find_if(lines.begin(), lines.end(), [](QLabel *label) {
        return label->isVisible() && label->text().contains(QStringLiteral("2 型（D 型）"));
    });
    QVERIFY(said != lines.end());
    // A change made meanwhile shows through the same eyes.
    window.settings().edit(SettingsModel::Value::ofColour(TitleForeColor, 0x000000FF));
    QCOMPARE(window.Label2[Layout::TitleLabel]->foreColour(),
             OleColor::fromQColor(ColourVision::simulate(QColor(255, 0, 0), Deficiency::Deutan)));
    window.settings().undo();

    // The menu shows the choice; 通常 puts every colour back.
    ColourMenu menu(window);
    QVERIFY(menu.item({QStringLiteral("色の見え方"), QStringLiteral("2 型（D 型）")})->isChecked());
    menu.choose({QStringLiteral("色の見え方"), QStringLiteral("通常")});
    QCOMPARE(previewColours(window), normal);
    QVERIFY(!(*said)->isVisible());

    // Saving while it is on writes what saving without it writes.
    ColourMenu(window).choose({QStringLiteral("色の見え方"), QStringLiteral("1 色覚")});
    MessageBox::Seam::expect();
    QTest::mouseClick(window.Command1[Layout::SaveButton], Qt::LeftButton);
    const QByteArray savedSimulating = fixture.readEnv();
    WindowFixture plain;
    plain.writeEnv("frmConfig.BackColor=0\r\nLabel3.BackColor=-2147483633\r\nDBPath=C:\\db.mdb\r\n");
    frmConfig &other = plain.load();
    MessageBox::Seam::expect();
    QTest::mouseClick(other.Command1[Layout::SaveButton], Qt::LeftButton);
    QCOMPARE(savedSimulating, plain.readEnv());

    // Every start begins with the colours as they are.
    WindowFixture next;
    QCOMPARE(next.load().colourVision(), Deficiency::None);
}

void tst_ColourTools::schemeLoadsAsOneStep()
{
    WindowFixture fixture;
    frmConfig &window = fixture.load();
    window.settings().edit(SettingsModel::Value::ofText(DBPath, QStringLiteral("C:\\db.mdb")));
    ColourMenu(window).choose({QStringLiteral("配色"), QStringLiteral("高コントラスト（暗い背景）")});
    const Scheme dark = builtIn("high-contrast-dark");
    QCOMPARE(Scheme::of(window.settings()), dark);
    // The window and the preview show it at once.
    QCOMPARE(window.Label5[CurBackColor]->colour(), dark.colours[CurBackColor]);
    QCOMPARE(window.Label2[Layout::DetailLabel]->backColour(), dark.colours[DetailBackColor]);
    QCOMPARE(window.Check1[MyBold]->checkState(), Qt::Checked);
    QCOMPARE(window.settings().text(DBPath), QStringLiteral("C:\\db.mdb"));
    // Nothing is written before 保存.
    QVERIFY(!QFile::exists(fixture.envPath()));
    // One step back is the colours before it.
    QVERIFY(window.settings().undo());
    QCOMPARE(Scheme::of(window.settings()), Scheme::defaults());
    QCOMPARE(window.settings().text(DBPath), QStringLiteral("C:\\db.mdb"));
}

void tst_ColourTools::badSchemeFileChangesNothing()
{
    WindowFixture fixture;
    frmConfig &window = fixture.load();
    const QString file = fixture.folder() + QStringLiteral("/bad.colours");
    QByteArray bytes = SchemeFile::toBytes(builtIn("colour-safe"));
    bytes.replace("MyData=#56B4E9", "MyData=blue");
    Files::write(file, bytes);
    CommonDialog::Seam::queue({true, {}, file, {}});
    MessageBox::Seam::expect();
    ColourMenu(window).choose({QStringLiteral("配色"), QStringLiteral("配色を読み込む…")});
    QCOMPARE(CommonDialog::Seam::takeShown().constFirst().action, qint16(CommonDialog::ShowOpen));
    const QStringList shown = MessageBox::Seam::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("13 行目：「MyData」の色は #RRGGBB")),
             qPrintable(shown.first()));
    QVERIFY(shown.first().contains(QStringLiteral("画面の色は変えていません")));
    QCOMPARE(Scheme::of(window.settings()), Scheme::defaults());
    QVERIFY(!window.settings().canUndo());
}

void tst_ColourTools::exportWritesTheScheme()
{
    WindowFixture fixture;
    fixture.writeEnv("Label3.BackColor=-2147483633\r\nGrid3D=1\r\n");
    frmConfig &window = fixture.load();
    const QString file = fixture.folder() + QStringLiteral("/shared");
    // The dialog adds the scheme's ending to a name without one.
    CommonDialog::Seam::queue({true, {}, file, {}});
    ColourMenu(window).choose({QStringLiteral("配色"), QStringLiteral("配色を書き出す…")});
    const QByteArray bytes = Files::bytes(file + QLatin1String(SchemeFile::Suffix));
    QVERIFY(bytes.contains("\nLabel3.BackColor=system:15\n"));
    QCOMPARE(SchemeFile::parse(bytes).scheme, Scheme::of(window.settings()));

    // Loaded back after a change, it is the scheme exported.
    window.settings().edit(SettingsModel::Value::ofColour(DetailBackColor, 0x00FFFFFF));
    CommonDialog::Seam::queue({true, {}, file + QLatin1String(SchemeFile::Suffix), {}});
    ColourMenu(window).choose({QStringLiteral("配色"), QStringLiteral("配色を読み込む…")});
    QCOMPARE(window.settings().colour(DetailBackColor), OleColor::systemColour(15));
}

void tst_ColourTools::savedSchemeIsOfferedInTheMenu()
{
    WindowFixture fixture;
    const QString dataHome = fixture.folder() + QStringLiteral("/data");
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    frmConfig &window = fixture.load();
    window.settings().edit(SettingsModel::Value::ofColour(OtherUserText, 0x0000C000));

    // 配色を保存… opens in the user's own folder, made for it.
    const QString folder = dataHome + QStringLiteral("/dravolin/schemes");
    CommonDialog::Seam::queue({true, {}, folder + QStringLiteral("/緑の文字"), {}});
    ColourMenu(window).choose({QStringLiteral("配色"), QStringLiteral("配色を保存…")});
    const QList<CommonDialog::Shown> shown = CommonDialog::Seam::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().action, qint16(CommonDialog::ShowSave));
    QCOMPARE(shown.first().folder, folder);
    QVERIFY(QFile::exists(folder + QStringLiteral("/緑の文字.colours")));

    // The menu offers it by its name from then on, and choosing it loads it.
    window.settings().undo();
    QCOMPARE(window.settings().colour(OtherUserText), OleColor::Value(0x00004000));
    ColourMenu(window).choose({QStringLiteral("配色"), QStringLiteral("緑の文字")});
    qputenv("XDG_DATA_HOME", oldDataHome);
    QCOMPARE(window.settings().colour(OtherUserText), OleColor::Value(0x0000C000));
}

QTEST_MAIN(tst_ColourTools)
#include "tst_colourtools.moc"
