// The real dialogs, as the user sees them: no test seam here.

#include "support/ColourDialogHand.h"
#include "widgets/CommonDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

namespace {

using ColourDialogHand::Close;

// Closes the next modal dialog as the user's Escape would, and tells its title.
void cancelNextDialog(QString *title)
{
    QTimer *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, title] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            *title = dialog->windowTitle();
            static_cast<QDialog *>(dialog)->reject();
            poll->deleteLater();
        }
    });
    poll->start(10);
}

// Once the next modal dialog is up: moves its colour through each of moves,
// as the user's clicks in it would, then closes it.
void chooseInNextDialog(const QList<QColor> &moves, Close close)
{
    QTimer *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, moves, close] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->deleteLater();
        for (const QColor &colour : moves)
            dialog->setCurrentColor(colour);
        ColourDialogHand::close(*dialog, close);
    });
    poll->start(10);
}

} // namespace

class TestCommonDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The program speaks Japanese in Qt's own dialogs too.
        auto *translator = new QTranslator(this);
        if (!translator->load(QStringLiteral("qtbase_ja"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QSKIP("Qt's Japanese translations are not installed; scripts/install-deps installs them");
        QCoreApplication::installTranslator(translator);
    }

    // A file dialog with a title of its own, even cancelled, leaves the
    // colour dialog its own title.
    void colourDialogKeepsItsTitleAfterAFileDialog()
    {
        QWidget window;
        CommonDialog dialog(&window);
        dialog.DialogTitle = QStringLiteral("スケジュールデータベースを指定");
        QString fileTitle;
        cancelNextDialog(&fileTitle);
        dialog.setAction(CommonDialog::ShowSave);
        QCOMPARE(fileTitle, QStringLiteral("スケジュールデータベースを指定"));

        QString colourTitle;
        dialog.Color = 0x00FF0000;
        cancelNextDialog(&colourTitle);
        dialog.setAction(CommonDialog::ShowColor);
        QCOMPARE(colourTitle, QStringLiteral("色を選択"));
        QCOMPARE(dialog.Color, OleColor::Value(0x00FF0000));
    }

    // While the dialog is open its follower hears every colour the user
    // moves to; OK keeps the last one, a cancel either way keeps Color.
    void followerHearsTheMovesAndCancelKeepsColor_data()
    {
        QTest::addColumn<OleColor::Value>("opened");
        QTest::addColumn<Close>("close");
        QTest::addColumn<OleColor::Value>("kept");

        // 0x00BBGGRR: the moves are red, then 0x123456 as #563412.
        QTest::newRow("OK") << OleColor::Value(0x00FF0000) << Close::Ok << OleColor::Value(0x00123456);
        QTest::newRow("キャンセル") << OleColor::Value(0x00FF0000) << Close::CancelButton
                                    << OleColor::Value(0x00FF0000);
        QTest::newRow("Escape") << OleColor::Value(0x00FF0000) << Close::Escape
                                << OleColor::Value(0x00FF0000);
        // A system colour opens at what it shows and stays as it is.
        QTest::newRow("system colour, Escape")
            << OleColor::systemColour(OleColor::ButtonFace) << Close::Escape
            << OleColor::systemColour(OleColor::ButtonFace);
    }
    void followerHearsTheMovesAndCancelKeepsColor()
    {
        QFETCH(OleColor::Value, opened);
        QFETCH(Close, close);
        QFETCH(OleColor::Value, kept);

        QWidget window;
        CommonDialog dialog(&window);
        dialog.Color = opened;
        QList<OleColor::Value> heard;
        chooseInNextDialog({QColor(0xFF, 0, 0), QColor(0x56, 0x34, 0x12)}, close);
        dialog.setAction(CommonDialog::ShowColor, [&heard](OleColor::Value colour) { heard.append(colour); });

        QCOMPARE(heard, (QList<OleColor::Value>{0x000000FF, 0x00123456}));
        QCOMPARE(dialog.Color, kept);
    }

    // The colour dialog the preview follows opens where it leaves the window in sight.
    void besideOwner_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QPoint>("at");
        // The dialog is 540 by 420 on a 1920 by 1040 screen, 8 pixels apart.
        QTest::newRow("right") << QRect(300, 300, 560, 300) << QPoint(868, 300);
        QTest::newRow("left, no room on the right") << QRect(1300, 300, 560, 300) << QPoint(752, 300);
        QTest::newRow("up as far as the screen needs") << QRect(300, 800, 560, 200) << QPoint(868, 620);
        QTest::newRow("below, no room at the sides") << QRect(100, 50, 1700, 300) << QPoint(100, 358);
        QTest::newRow("above") << QRect(100, 600, 1700, 300) << QPoint(100, 172);
        QTest::newRow("no room: at the screen's right edge")
            << QRect(100, 300, 1700, 500) << QPoint(1380, 300);
    }
    void besideOwner()
    {
        QFETCH(QRect, owner);
        QFETCH(QPoint, at);
        QCOMPARE(CommonDialog::besideOwner(owner, QSize(540, 420), QRect(0, 0, 1920, 1040), 8), at);
    }
};

QTEST_MAIN(TestCommonDialog)
#include "tst_commondialog.moc"
