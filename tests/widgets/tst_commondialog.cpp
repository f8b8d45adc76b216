// The real dialogs, as the user sees them: no test seam here.

#include "widgets/CommonDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

namespace {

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
};

QTEST_MAIN(TestCommonDialog)
#include "tst_commondialog.moc"
