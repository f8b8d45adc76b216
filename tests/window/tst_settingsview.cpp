// The window as the view of its settings: which changes the lines of env.ini
// set off, in order, and what each one does to the controls and the
// preview; and what the user's own changes in the controls make of the
// settings and their history.

#include "support/EnvTestSupport.h"
#include "support/WindowFixture.h"
#include "widgets/FlexGrid.h"
#include "window/Controls.h"
#include "window/Layout.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace EnvSettings;

namespace {

// What the preview shows of a colour slot, for the slots the table reads.
OleColor::Value previewColour(const frmConfig &window, int slot)
{
    switch (slot) {
    case FormBackColor:
        return window.backColour();
    case DetailBackColor:
        return window.Label2[Layout::DetailLabel]->backColour();
    case TitleForeColor:
        return window.Label2[Layout::TitleLabel]->foreColour();
    case GridColor:
        return window.Spd->gridColor();
    default:
        qFatal("no preview colour read for slot %d", slot);
    }
}

// What a flag's effect has left where the user sees it.
QString flagEffect(const frmConfig &window, int slot)
{
    switch (slot) {
    case MyBold:
        return window.Spd->cellBold(2, 0) ? QStringLiteral("row 2 bold") : QStringLiteral("row 2 plain");
    case AutoCount:
        return window.Text1[Maxrow]->isEnabled() ? QStringLiteral("row count enabled")
                                                 : QStringLiteral("row count disabled");
    case OnlyMyData:
        return QStringLiteral("%1 rows").arg(window.Spd->rows());
    case Grid3D:
        return QStringLiteral("lines %1").arg(window.Spd->gridLines());
    default:
        return QStringLiteral("nothing");
    }
}

// Every change the settings say, as it is said, with what the window shows
// for it at that moment.
std::shared_ptr<QStringList> recordChanges(frmConfig &window)
{
    auto seen = std::make_shared<QStringList>();
    SettingsModel &settings = window.settings();
    QObject::connect(
        &settings, &SettingsModel::colourChanged, &window, [&window, seen](int slot, OleColor::Value colour) {
            *seen << QStringLiteral("%1=%2: swatch %3, preview %4")
                         .arg(colourKey(slot), colourText(colour), colourText(window.Label5[slot]->colour()),
                              colourText(previewColour(window, slot)));
        });
    QObject::connect(&settings, &SettingsModel::flagChanged, &window,
                     [&window, seen](int slot, qint16 value) {
                         *seen << QStringLiteral("%1=%2: box %3, %4")
                                      .arg(flagKey(slot))
                                      .arg(value)
                                      .arg(window.Check1[slot]->value())
                                      .arg(flagEffect(window, slot));
                     });
    QObject::connect(
        &settings, &SettingsModel::textChanged, &window, [&window, seen](int slot, const QString &text) {
            *seen << QStringLiteral("%1=%2: box %3").arg(textKey(slot), text, window.Text1[slot]->text());
        });
    QObject::connect(&settings, &SettingsModel::carriedValueChanged, &window,
                     [&window, seen](int column, const QString &value) {
                         const int row = window.Spd->rows() - 1;
                         *seen << QStringLiteral("%1=%2: row %3 shows %4")
                                      .arg(carriedKey(column), value)
                                      .arg(row)
                                      .arg(window.Spd->textMatrix(row, column));
                     });
    return seen;
}

// Types into the path box of a window the user is at, as the keyboard does.
QLineEdit *typeIntoPathBox(frmConfig &window, const QString &text)
{
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window))
        qFatal("the window did not become active");
    QLineEdit *path = window.Text1[DBPath];
    path->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(path, text);
    return path;
}

} // namespace

class SettingsViewTest : public QObject
{
    Q_OBJECT

private slots:
    void envLinesSetOffTheirChangesInOrder_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QStringList>("previewAfterRead");

        QTest::newRow("ticked, grey, grey again: a removal, an insertion, nothing")
            << QByteArray("OnlyMyData=1\r\nOnlyMyData=2\r\nOnlyMyData=2\r\n")
            << QStringList{"OnlyMyData=1: box 1, 7 rows", "OnlyMyData=2: box 2, 8 rows"} << QStringList();
        QTest::newRow("a colour shows in its swatch only, until the file is read")
            << QByteArray("TitleForeColor=255\r\nLabel3.BackColor=65280\r\n")
            << QStringList{"TitleForeColor=255: swatch 255, preview 16776960",
                           "Label3.BackColor=65280: swatch 65280, preview 12648447"}
            << QStringList{"TitleForeColor 255", "Label3.BackColor 65280"};
        QTest::newRow("the value held already changes nothing")
            << QByteArray("MyBold=0\r\nTitleForeColor=16776960\r\nDBPath=\r\nMaxrow=3\r\n") << QStringList()
            << QStringList{"TitleForeColor 16776960"};
        QTest::newRow("a later line for the key changes it again")
            << QByteArray("Grid3D=1\r\nGrid3D=0\r\nGrid3D=0\r\nMyBold=1\r\n")
            << QStringList{"Grid3D=1: box 1, lines 2", "Grid3D=0: box 0, lines 1",
                           "MyBold=1: box 1, row 2 bold"}
            << QStringList();
        // Start-up ticks AutoCount once the file is read: a change of its own.
        QTest::newRow("AutoCount 0 enables the row count until start-up ticks it")
            << QByteArray("AutoCount=0\r\n")
            << QStringList{"AutoCount=0: box 0, row count enabled", "AutoCount=1: box 1, row count disabled"}
            << QStringList();
        // Each effect runs before the next line: the carried line after the
        // removal lands in the carried row where it stands by then.
        QTest::newRow("effects between lines, in the file's order")
            << QByteArray("W00=a\r\nSpd.GridColor=255\r\nOnlyMyData=1\r\nW01=b\r\nDBPath=C:\\a.mdb\r\n")
            << QStringList{"W00=a: row 7 shows a", "Spd.GridColor=255: swatch 255, preview 8421504",
                           "OnlyMyData=1: box 1, 7 rows", "W01=b: row 6 shows b",
                           "DBPath=C:\\a.mdb: box C:\\a.mdb"}
            << QStringList{"Spd.GridColor 255"};
        QTest::newRow("a text longer than its box stays whole")
            << QByteArray("Maxrow=12345\r\n") << QStringList{"Maxrow=12345: box 12345"} << QStringList();
    }

    void envLinesSetOffTheirChangesInOrder()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, previewAfterRead);
        WindowFixture fixture;
        fixture.writeEnv(file);
        MessageBox::Seam::expect(file.contains("Maxrow=12345") ? 1 : 0);
        frmConfig &window = fixture.create();
        const std::shared_ptr<QStringList> seen = recordChanges(window);
        QCOMPARE(window.LoadSettings(), frmConfig::EnvFileRead::Read);
        QCOMPARE(*seen, changes);
        // Once read, the preview shows every colour.
        for (const QString &expected : previewAfterRead) {
            const QString key = expected.section(u' ', 0, 0);
            int slot = 0;
            while (slot < ColourSlotCount && colourKey(slot) != key)
                ++slot;
            QVERIFY2(slot < ColourSlotCount, qPrintable(key));
            QCOMPARE(key + u' ' + colourText(previewColour(window, slot)), expected);
        }
    }

    // The user's change of an option box is one step; taking it back runs
    // the box's effect again, so the preview is as it was.
    void undoneOptionRunsItsEffectAgain()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        SettingsModel &settings = window.settings();
        QVERIFY(!settings.canUndo());
        QTest::mouseClick(window.Check1[OnlyMyData], Qt::LeftButton);
        QCOMPARE(window.Spd->rows(), 7);
        QVERIFY(settings.undo());
        QCOMPARE(window.Check1[OnlyMyData]->value(), qint16(0));
        QCOMPARE(window.Spd->rows(), 8);
        QCOMPARE(window.Spd->textMatrix(3, 3), QStringLiteral("他人のデータ"));
        QVERIFY(!settings.canUndo());
        QVERIFY(settings.redo());
        QCOMPARE(window.Check1[OnlyMyData]->value(), qint16(1));
        QCOMPARE(window.Spd->rows(), 7);
    }

    // A picked colour is one step; taking it back repaints the swatch and
    // the preview with the colour before.
    void undonePickRestoresSwatchAndPreview()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        CommonDialog::Seam::queue({true, QColor(0x12, 0x34, 0x56), QString()});
        QTest::mouseClick(window.Label5[CurBackColor], Qt::LeftButton);
        QCOMPARE(window.Spd->cellBackground(1, 0), QColor(0x12, 0x34, 0x56));
        QVERIFY(window.settings().undo());
        QCOMPARE(window.Label5[CurBackColor]->colour(), OleColor::Value(0x00FF0000));
        QCOMPARE(window.Spd->cellBackground(1, 0), QColor(0, 0, 255));
        QCOMPARE(window.Spd->row(), qint16(4));
        // A cancelled pick changes nothing, and is no step.
        CommonDialog::Seam::queue({false, QColor(), QString()});
        QTest::mouseClick(window.Label5[CurBackColor], Qt::LeftButton);
        QVERIFY(!window.settings().canUndo());
    }

    // Typing goes to the settings at once, so a save writes what the box
    // shows, and becomes one step only when the user leaves the box.
    void typingIsOneStepWhenTheBoxIsLeft()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QLineEdit *path = typeIntoPathBox(window, QStringLiteral("C:\\a.mdb"));
        QCOMPARE(window.settings().text(DBPath), QStringLiteral("C:\\a.mdb"));
        QVERIFY(!window.settings().canUndo());

        window.Command1[Layout::BrowseButton]->setFocus(Qt::TabFocusReason);
        QVERIFY(window.settings().canUndo());
        QVERIFY(window.settings().undo());
        QCOMPARE(path->text(), QString());
        QCOMPARE(window.settings().text(DBPath), QString());
        QVERIFY(!window.settings().canUndo());
    }

    void saveWritesWhatIsBeingTyped()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        typeIntoPathBox(window, QStringLiteral("C:\\b.mdb"));
        // Saved without leaving the box.
        MessageBox::Seam::expect(1);
        window.Command1_Click(Layout::SaveButton);
        QVERIFY(window.hasEnded());
        QCOMPARE(fixture.readEnv(), EnvTest::defaultFile("C:\\b.mdb"));
    }

    // A file chosen with 参照 is a step of its own; a cancelled choice is none.
    void chosenFileIsOneStep()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        CommonDialog::Seam::queue({false, QColor(), QString()});
        window.Command1_Click(Layout::BrowseButton);
        QVERIFY(!window.settings().canUndo());
        CommonDialog::Seam::queue({true, QColor(), QStringLiteral("/home/user/schedule.mdb")});
        window.Command1_Click(Layout::BrowseButton);
        QCOMPARE(window.Text1[DBPath]->text(), QStringLiteral("/home/user/schedule.mdb"));
        QVERIFY(window.settings().undo());
        QCOMPARE(window.Text1[DBPath]->text(), QString());
    }
};

QTEST_MAIN(SettingsViewTest)
#include "tst_settingsview.moc"
