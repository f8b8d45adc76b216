// What the user does in the window apart from the buttons: colour picks,
// option boxes, and clicks on the mock-up that point the marker.

#include "desktop/Twips.h"
#include "support/WindowFixture.h"
#include "widgets/FlexGrid.h"
#include "widgets/MonthCalendar.h"
#include "window/Controls.h"
#include "window/Layout.h"

#include <QApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

namespace {

// Counts the paintings of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

void clickCentre(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void clickGridRow(FlexGrid *grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(row, 1).center());
}

// Where a control stands on the window, through the frames around it.
QRect onWindow(const frmConfig &window, const QWidget *widget)
{
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

} // namespace

class EditingTest : public QObject
{
    Q_OBJECT

private slots:
    // Each pointing event and the control whose colours govern what was
    // clicked: the marker is to stand beside it. Empty: the marker stays.
    void pointer_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("governing");
        QTest::newRow("window background") << "window"
                                           << "Label5(0)";
        QTest::newRow("hint line") << "Label2(0)"
                                   << "Label5(10)";
        QTest::newRow("title line") << "Label2(1)"
                                    << "Label5(10)";
        QTest::newRow("detail pane") << "Label2(2)"
                                     << "Label5(9)";
        QTest::newRow("grid row 1") << "row 1"
                                    << "Label5(12)";
        QTest::newRow("grid row 2") << "row 2"
                                    << "Label5(11)";
        QTest::newRow("grid row 3") << "row 3"
                                    << "Label5(4)";
        QTest::newRow("grid row 4") << "row 4"
                                    << "";
        // A heading click leaves the current row where start-up left it: below
        // the sample rows, once the settings were applied to them.
        QTest::newRow("grid heading") << "row 0"
                                      << "";
        // Several swatches colour the calendar: their group stands for them.
        QTest::newRow("calendar") << "calendar"
                                  << "Frame1(2)";
        QTest::newRow("button released over the grid") << "release"
                                                       << "";
        QTest::newRow("settings backdrop") << "Label1(15)"
                                           << "";
        QTest::newRow("caption label") << "Label1(4)"
                                       << "";
        QTest::newRow("group frame") << "Frame1(1)"
                                     << "";
    }

    void pointer()
    {
        QFETCH(QString, event);
        QFETCH(QString, governing);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        const QPoint designed = window.Frame2->pos();
        FlexGrid *grid = window.Spd;

        if (event == "window")
            QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(1, 150));
        else if (event.startsWith("row "))
            clickGridRow(grid, event.mid(4).toInt());
        else if (event == "calendar")
            clickCentre(window.Calender);
        else if (event == "release") {
            grid->setRow(1);
            QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(1, 1).center());
        } else {
            QWidget *target = window.findChild<QWidget *>(event);
            QVERIFY(target);
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(3, target->height() - 3));
        }

        QCOMPARE(window.Frame2->size(), Twips::toPixels(QSize(120, 135)));
        if (governing.isEmpty()) {
            QCOMPARE(window.Frame2->pos(), designed);
            return;
        }
        const QRect marker = window.Frame2->geometry();
        QVERIFY(window.rect().contains(marker));
        QWidget *target = window.findChild<QWidget *>(governing);
        QVERIFY(target);
        const QRect place = onWindow(window, target);
        if (governing.startsWith("Frame1")) {
            // On the group's top edge, clear of the swatches inside it.
            QVERIFY(place.contains(marker.topLeft()) && place.contains(marker.topRight()));
            const QList<Swatch *> inside = target->findChildren<Swatch *>();
            QCOMPARE(inside.size(), 3);
            for (const Swatch *swatch : inside)
                QVERIFY2(marker.top() < onWindow(window, swatch).top(), qPrintable(swatch->objectName()));
            return;
        }
        // Just right of the swatch and level with it: its left edge no more
        // than a pixel inside the swatch's right edge and a few pixels off it.
        const int gap = marker.left() - (place.left() + place.width());
        QVERIFY2(gap >= -1 && gap <= 4, qPrintable(QString::number(gap)));
        QVERIFY2(marker.top() > place.top() && marker.center().y() < place.bottom(),
                 qPrintable(QStringLiteral("marker %1 to %2, swatch %3 to %4")
                                .arg(marker.top())
                                .arg(marker.bottom())
                                .arg(place.top())
                                .arg(place.bottom())));
        // And no other swatch is nearer: the user reads the marker as
        // pointing at the nearest one.
        const auto distance = [&](const QWidget *swatch) {
            const QRect other = onWindow(window, swatch);
            return (QPoint(other.right() + 1, other.center().y()) -
                    QPoint(marker.left(), marker.center().y()))
                .manhattanLength();
        };
        for (const Swatch *swatch : window.Label5)
            if (swatch != target)
                QVERIFY2(distance(swatch) > distance(target), qPrintable(swatch->objectName()));
    }

    void colourPick_data()
    {
        QTest::addColumn<int>("slot");
        for (int slot = 0; slot < EnvSettings::ColourSlotCount; ++slot)
            QTest::newRow(EnvSettings::colourSlots[slot].key) << slot;
    }

    // A chosen colour lands in the swatch and on its preview element, and the
    // grid is painted anew, also for the slots that do not touch the grid.
    void colourPick()
    {
        QFETCH(int, slot);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        PaintCounter paints(window.Spd->viewport());
        // The grid's first paint, and any repaint already asked for, come
        // before the count that the colour's repaint is told by.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(paints.count > 0);
        QCoreApplication::sendPostedEvents();
        const int before = paints.count;
        const QPoint markerBefore = window.Frame2->pos();

        const QColor picked(0x12, 0x9A, 0xBC);
        const OleColor::Value value = 0x00BC9A12;
        CommonDialog::Seam::queue({true, picked, QString()});
        clickCentre(window.Label5[slot]);

        const QList<CommonDialog::Shown> shown = CommonDialog::Seam::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].action, qint16(CommonDialog::ShowColor));
        QCOMPARE(shown[0].initialColour, OleColor::toQColor(EnvSettings::colourSlots[slot].defaultColour));
        QCOMPARE(window.settings().colour(slot), value);

        FlexGrid &grid = *window.Spd;
        MonthCalendar &calendar = *window.Calender;
        switch (slot) {
        case 0:
            QCOMPARE(window.backColour(), value);
            QCOMPARE(calendar.backColor(), value);
            QCOMPARE(grid.backColor(), value);
            QCOMPARE(grid.backColorBkg(), value);
            break;
        case 1:
            QCOMPARE(grid.backColorFixed(), value);
            break;
        case 2:
            QCOMPARE(grid.foreColorFixed(), value);
            break;
        case 3:
            QCOMPARE(grid.shadowColor(), value);
            break;
        case 4:
            QCOMPARE(grid.cellForeground(3, 0), picked);
            break;
        case 5:
            QCOMPARE(grid.gridColor(), value);
            break;
        case 6:
            QCOMPARE(calendar.gridLinesColor(), value);
            break;
        case 7:
            QCOMPARE(calendar.dayFontColor(), value);
            break;
        case 8:
            QCOMPARE(calendar.gridFontColor(), value);
            break;
        case 9:
            QCOMPARE(window.Label2[2]->backColour(), value);
            break;
        case 10:
            QCOMPARE(window.Label2[0]->foreColour(), value);
            QCOMPARE(window.Label2[1]->foreColour(), value);
            break;
        case 11:
            QCOMPARE(grid.cellForeground(2, 6), picked);
            break;
        case 12:
            QCOMPARE(grid.cellBackground(1, 6), picked);
            break;
        case 13:
            QCOMPARE(grid.cellForeground(1, 0), picked);
            break;
        }
        if (slot == 4 || slot >= 11)
            QCOMPARE(grid.row(), qint16(4));
        QTRY_VERIFY(paints.count > before);
        // Picking a colour does not move the marker.
        QCOMPARE(window.Frame2->pos(), markerBefore);
    }

    void cancelledPickKeepsTheColour()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        CommonDialog::Seam::queue({false, QColor(1, 2, 3), QString()});
        clickCentre(window.Label5[12]);
        QCOMPARE(window.settings().colour(12), OleColor::Value(0x00FF0000));
        // The preview takes the same colour again, and the row goes back to 4.
        QCOMPARE(window.Spd->cellBackground(1, 0), QColor(0, 0, 255));
        QCOMPARE(window.Spd->row(), qint16(4));
        QCOMPARE(CommonDialog::Seam::pending(), 0);
    }

    void systemColourSurvivesACancel()
    {
        WindowFixture fixture;
        fixture.writeEnv("Spd.GridColor=-2147483633\r\n");
        frmConfig &window = fixture.load();
        QCOMPARE(window.settings().colour(5), OleColor::Value(0x8000000F));
        CommonDialog::Seam::queue({false, QColor(), QString()});
        clickCentre(window.Label5[5]);
        // The dialog opened at what the system colour shows; the raw value stays.
        const QList<CommonDialog::Shown> shown = CommonDialog::Seam::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].initialColour, OleColor::toQColor(0x8000000F, window.palette()));
        QCOMPARE(window.settings().colour(5), OleColor::Value(0x8000000F));
        QCOMPARE(window.Spd->gridColor(), OleColor::Value(0x8000000F));
        // And a save writes it back as it came.
        window.Text1[EnvSettings::DBPath]->setText(QStringLiteral("schedule.MDB"));
        MessageBox::Seam::expect(1);
        window.Command1_Click(Layout::SaveButton);
        QVERIFY(window.hasEnded());
        QVERIFY(fixture.readEnv().contains("\r\nSpd.GridColor=-2147483633\r\n"));
    }

    // The hint on each part of the preview names the swatch a click points at,
    // as the user reads it on the settings panel.
    void pointerHints_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("hint");
        const QString lead = QStringLiteral("クリックで設定箇所を表示：");
        QTest::newRow("hint line") << "Label2(0)" << lead + QStringLiteral("全体＞タイトル文字");
        QTest::newRow("title line") << "Label2(1)" << lead + QStringLiteral("全体＞タイトル文字");
        QTest::newRow("detail pane") << "Label2(2)" << lead + QStringLiteral("詳細部＞データ背景");
        QTest::newRow("calendar") << "Calender" << lead + QStringLiteral("カレンダー部");
        QTest::newRow("grid row 1") << "row 1" << lead + QStringLiteral("スケジュール部＞当日のデータ＞背景");
        QTest::newRow("grid row 2") << "row 2" << lead + QStringLiteral("スケジュール部＞自分のデータ＞文字");
        QTest::newRow("grid row 3") << "row 3"
                                    << lead + QStringLiteral("スケジュール部＞他ユーザデータ＞文字");
        QTest::newRow("window background") << "window" << QStringLiteral("背景色：全体＞背景");
    }

    void pointerHints()
    {
        QFETCH(QString, part);
        QFETCH(QString, hint);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString shown;
        if (part.startsWith("row ") || part == "window") {
            // These hints depend on where the mouse rests: ask as Qt does.
            QWidget *target = part == "window" ? static_cast<QWidget *>(&window) : window.Spd->viewport();
            const QPoint pos =
                part == "window" ? QPoint(1, 150) : window.Spd->cellRect(part.mid(4).toInt(), 1).center();
            QHelpEvent help(QEvent::ToolTip, pos, target->mapToGlobal(pos));
            QApplication::sendEvent(target, &help);
            shown = QToolTip::text();
            QToolTip::hideText();
        } else {
            shown = window.findChild<QWidget *>(part)->toolTip();
        }
        QCOMPARE(shown, hint);
    }

    // The row count cannot be changed here, and the controls that show it
    // say why when the mouse rests on them, disabled as they are.
    void rowCountSaysWhyItIsFixed_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("row-count box") << "Text1(1)";
        QTest::newRow("自動") << "Check1(1)";
        QTest::newRow("行数") << "Label1(14)";
    }

    void rowCountSaysWhyItIsFixed()
    {
        QFETCH(QString, control);
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *widget = window.findChild<QWidget *>(control);
        QVERIFY(widget);
        const QPoint pos = widget->rect().center();
        QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
        QApplication::sendEvent(widget, &help);
        QCOMPARE(
            QToolTip::text(),
            QStringLiteral("表示する行数はメインプログラムが自動で決めるため、ここでは変更できません。"));
        QToolTip::hideText();
        if (control != QLatin1String("Label1(14)"))
            QVERIFY(!widget->isEnabled());
    }

    void boldMarksRowTwo()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QTest::mouseClick(window.Check1[0], Qt::LeftButton);
        QCOMPARE(window.settings().flag(0), qint16(1));
        for (int c = 0; c <= 6; ++c)
            QVERIFY(window.Spd->cellBold(2, c));
        QVERIFY(!window.Spd->cellBold(2, 7));
        QVERIFY(!window.Spd->cellBold(1, 0));
        QCOMPARE(window.Spd->row(), qint16(4));
        QTest::mouseClick(window.Check1[0], Qt::LeftButton);
        QCOMPARE(window.settings().flag(0), qint16(0));
        QVERIFY(!window.Spd->cellBold(2, 0));
    }

    void threeDimensionalLines()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QTest::mouseClick(window.Check1[3], Qt::LeftButton);
        QCOMPARE(window.Spd->gridLines(), qint16(2));
        QCOMPARE(window.Spd->gridLinesFixed(), qint16(2));
        QTest::mouseClick(window.Check1[3], Qt::LeftButton);
        QCOMPARE(window.Spd->gridLines(), qint16(1));
        QCOMPARE(window.Spd->gridLinesFixed(), qint16(1));
    }

    // Ticking removes sample row 3; unticking puts it back with its texts in
    // the colour of slot 4; and again.
    void onlyMyDataRemovesAndReinsertsRowThree()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        FlexGrid &grid = *window.Spd;
        window.settings().setColour(4, 0x000000C0);
        window.settings().setCarriedValue(2, QStringLiteral("carried"));
        const QStringList sample = {"12/03", "9:21", "火", "他人のデータ", "2日後", "Guest"};
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(window.Check1[2], Qt::LeftButton);
            QCOMPARE(window.settings().flag(2), qint16(1));
            QCOMPARE(grid.rows(), 7);
            QCOMPARE(grid.textMatrix(3, 3), QString());
            QCOMPARE(window.settings().carriedValue(2), QStringLiteral("carried"));

            QTest::mouseClick(window.Check1[2], Qt::LeftButton);
            QCOMPARE(window.settings().flag(2), qint16(0));
            QCOMPARE(grid.rows(), 8);
            for (int c = 0; c < 6; ++c)
                QCOMPARE(grid.textMatrix(3, c), sample[c]);
            QCOMPARE(grid.foreColor(), OleColor::Value(0x000000C0));
            QCOMPARE(grid.cellForeground(3, 0), QColor(0xC0, 0, 0));
            QCOMPARE(grid.row(), qint16(4));
            QCOMPARE(window.settings().carriedValue(2), QStringLiteral("carried"));
            QCOMPARE(grid.textMatrix(7, 2), QStringLiteral("carried"));
        }
    }

    void autoCountEnablesTheRowCountBox_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("not ticked") << 0 << true;
        QTest::newRow("grey") << 2 << true;
        QTest::newRow("ticked") << 1 << false;
    }

    void autoCountEnablesTheRowCountBox()
    {
        QFETCH(int, value);
        QFETCH(bool, enabled);
        WindowFixture fixture;
        frmConfig &window = fixture.create();
        window.settings().setFlag(EnvSettings::AutoCount, qint16(value == 1 ? 0 : value));
        window.settings().setFlag(EnvSettings::AutoCount, qint16(value));
        QCOMPARE(window.Text1[1]->isEnabled(), enabled);
    }

    // The window's face draws the window's own texts; what the user types in
    // the path box may hold letters it lacks, and they still show.
    void typedLettersTheFaceLacksStillShow()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        QLineEdit *path = window.Text1[0];
        const QString typed = QStringLiteral("/home/ユーザー/عربي.db");
        // As an input method hands over what was composed.
        QInputMethodEvent commit;
        commit.setCommitString(typed);
        QApplication::sendEvent(path, &commit);
        QCOMPARE(path->text(), typed);
        const QFontMetrics shown(path->font());
        QVERIFY(shown.inFontUcs4(U'ユ'));
        QVERIFY(shown.inFontUcs4(U'ع'));
    }

    void noApiChangesNothingButItsValue()
    {
        WindowFixture fixture;
        frmConfig &window = fixture.load();
        const QImage before = window.grab(QRect(0, 0, 245, 269)).toImage();
        QTest::mouseClick(window.Check1[4], Qt::LeftButton);
        QCOMPARE(window.settings().flag(4), qint16(1));
        QCOMPARE(window.grab(QRect(0, 0, 245, 269)).toImage(), before);
    }
};

QTEST_MAIN(EditingTest)
#include "tst_editing.moc"
