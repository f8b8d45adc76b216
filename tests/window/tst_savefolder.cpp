// An installed program reads one folder's env.ini and saves to another, the
// user's own, which the first save makes.

#include "desktop/SingleInstance.h"
#include "files/SettingsFolder.h"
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
    void saveWithoutAHomeSaysSo();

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

// A copy in a folder the user cannot write, started without HOME: the user
// has no folder of their own to save to, and the failed save says that the
// home folder is not known, not that "//.config/dravolin" refused.
void TestSaveFolder::saveWithoutAHomeSaysSo()
{
    WindowFixture fixture;
    Files::write(fixture.folder() + QStringLiteral("/file"), "");
    // Not writable even for root: a path under a regular file.
    const QString programFolder = fixture.folder() + QStringLiteral("/file/bin");
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    const SettingsFolder::Folders folders =
        SettingsFolder::locate(programFolder, SettingsFolder::configHome(), QString());
    qputenv("HOME", savedHome);
    if (!savedConfig.isNull())
        qputenv("XDG_CONFIG_HOME", savedConfig);

    frmConfig window(folders.read);
    window.setSaveFolder(folders.save, folders.shared, folders.homeUnknown);
    QCOMPARE(window.Load(), frmConfig::LoadOutcome::Shown);
    window.Text1[EnvSettings::DBPath]->setText(QStringLiteral("/srv/dravolin/schedule.mdb"));
    MessageBox::Seam::expect();
    QTest::mouseClick(window.Command1[0], Qt::LeftButton);
    const QString shown = MessageBox::Seam::takeShown().value(0);
    QVERIFY2(shown.startsWith(QStringLiteral("設定を保存できませんでした。")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("ホームフォルダーが分からないため、自分用の設定フォルダー"
                                           "（~/.config/dravolin）に保存できません。環境変数 HOME に")),
             qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("//")), qPrintable(shown));
    QVERIFY(!window.hasEnded());
}

QTEST_MAIN(TestSaveFolder)

#include "tst_savefolder.moc"
