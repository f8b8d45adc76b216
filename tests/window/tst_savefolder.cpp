// An installed program reads one folder's env.ini and saves to another, the
// user's own, which the first save makes.

#include "desktop/SingleInstance.h"
#include "support/RuntimeFolder.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

class TestSaveFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(RuntimeFolder::use(m_runtime)); }
    void savesToTheUsersFolder();

private:
    QTemporaryDir m_runtime;
};

void TestSaveFolder::savesToTheUsersFolder()
{
    WindowFixture fixture;
    // The administrator's defaults beside the program.
    const QByteArray defaults = "DBPath=/srv/dravolin/schedule.mdb\r\nSpd.GridColor=255\r\n";
    fixture.writeEnv(defaults);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString userFolder = home.filePath(QStringLiteral(".config/dravolin"));

    frmConfig &window = fixture.create();
    window.setSaveFolder(userFolder);
    QCOMPARE(window.Load(), frmConfig::LoadOutcome::Shown);
    QCOMPARE(window.Text1[EnvSettings::DBPath]->text(), QStringLiteral("/srv/dravolin/schedule.mdb"));
    {
        // Two windows that save to one folder would overwrite each other's
        // save: the running copy is the one of the folder saved to. A start
        // that saves there too finds it; one that saves beside the program,
        // where this window only reads, does not.
        SingleInstance sameSaveFolder(userFolder);
        QVERIFY(sameSaveFolder.anotherCopyRuns());
        SingleInstance readFolder(fixture.folder());
        QVERIFY(!readFolder.anotherCopyRuns());
    }

    MessageBox::Seam::expect();
    QTest::mouseClick(window.Command1[0], Qt::LeftButton);
    QCOMPARE(MessageBox::Seam::takeShown(),
             QStringList{QStringLiteral("設定内容は正常に保存されました。 次回起動時から反映されます。")});
    QVERIFY(window.hasEnded());

    // Saved where the user may write, with what was read; the defaults untouched.
    const QByteArray saved = Files::bytes(userFolder + QStringLiteral("/env.ini"));
    QVERIFY2(saved.contains("\r\nDBPath=/srv/dravolin/schedule.mdb\r\n"), saved.constData());
    QVERIFY2(saved.contains("\r\nSpd.GridColor=255\r\n"), saved.constData());
    QCOMPARE(fixture.readEnv(), defaults);
}

QTEST_MAIN(TestSaveFolder)

#include "tst_savefolder.moc"
