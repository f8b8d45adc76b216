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
};

QTEST_MAIN(TestCommonDialog)
#include "tst_commondialog.moc"
