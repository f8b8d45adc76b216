// Which env.ini is read and where it is saved, on real folders and files.

#include "files/SettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <unistd.h>

class TestSettingsFolder : public QObject
{
    Q_OBJECT

private slots:
    void chooses_data();
    void chooses();
    void configHome_data();
    void configHome();
    void systemFolderFollowsTheSearchOrder();
    void writability_data();
    void writability();
    void writableProgramFolderIsUsed();
    void makesMissingFoldersPrivateOrShared();

private:
    // Leaves an empty file at the path, emptying one already there; its folder must exist. A
    // failed QVERIFY marks the test as failed but returns only from this helper, so the caller
    // carries on.
    static void touch(const QString &path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
};

void TestSettingsFolder::chooses_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("writable");   ///< the program folder, or for an install the system's
    QTest::addColumn<bool>("usersFile");  ///< configHome/dravolin/env.ini exists
    QTest::addColumn<bool>("adminsFile"); ///< beside the program, or for an install the system's
    QTest::addColumn<bool>("named");      ///< --folder was given
    QTest::addColumn<bool>("noConfigHome");
    // This and "save" are keys into the folders map in chooses(), so a new value needs an entry
    // there.
    QTest::addColumn<QString>("read"); ///< "program", "user", "system", "named"
    QTest::addColumn<QString>("save");
    QTest::addColumn<bool>("shared");

    // A copy beside the main program keeps env.ini there, as it always did.
    QTest::newRow("writable program folder") << false << true << false << false << false << false << "program"
                                             << "program" << false;
    // Both files exist here, so the row shows that a writable program folder decides before any
    // look at the user's env.ini.
    QTest::newRow("writable program folder beats the user's file")
        << false << true << true << true << false << false << "program"
        << "program" << false;
    // A copy in a folder the user cannot write.
    QTest::newRow("copy, user's and admin's file")
        << false << false << true << true << false << false << "user"
        << "user" << false;
    QTest::newRow("copy, user's file only") << false << false << true << false << false << false << "user"
                                            << "user" << false;
    // Reading and saving part ways: the defaults beside the program are read, but a save goes to
    // the user's folder because the program's cannot be written.
    QTest::newRow("copy, admin's defaults only")
        << false << false << false << true << false << false << "program"
        << "user" << false;
    QTest::newRow("copy, no file at all") << false << false << false << false << false << false << "user"
                                          << "user" << false;
    // With no user's folder to fall back on, saving stays with the program folder although it is
    // marked as not writable.
    QTest::newRow("copy, no configuration folder")
        << false << false << false << true << false << true << "program"
        << "program" << false;
    // Installed: the administrator's defaults are the system's, never beside
    // the program, even for root, who may write there.
    QTest::newRow("installed, administrator") << true << true << true << true << false << false << "system"
                                              << "system" << true;
    // The system's folder is chosen for reading even without an env.ini in it, because this user
    // may write there.
    QTest::newRow("installed, administrator, no file yet")
        << true << true << false << false << false << false << "system"
        << "system" << true;
    QTest::newRow("installed, user's and admin's file")
        << true << false << true << true << false << false << "user"
        << "user" << false;
    QTest::newRow("installed, admin's defaults only")
        << true << false << false << true << false << false << "system"
        << "user" << false;
    QTest::newRow("installed, no file at all") << true << false << false << false << false << false << "user"
                                               << "user" << false;
    QTest::newRow("installed, no configuration folder")
        << true << false << false << true << false << true << "system"
        << "system" << true;
    // A named folder is all that counts.
    QTest::newRow("--folder, writable program folder")
        << false << true << true << true << true << false << "named"
        << "named" << false;
    // The named folder wins over both existing files, and shared stays false although the program
    // is installed.
    QTest::newRow("--folder, installed") << true << false << true << true << true << false << "named"
                                         << "named" << false;
}

void TestSettingsFolder::chooses()
{
    QFETCH(bool, installed);
    QFETCH(bool, writable);
    QFETCH(bool, usersFile);
    QFETCH(bool, adminsFile);
    QFETCH(bool, named);
    QFETCH(bool, noConfigHome);
    QFETCH(QString, read);
    QFETCH(QString, save);
    QFETCH(bool, shared);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("bin")));
    QVERIFY(dir.mkpath(QStringLiteral("config/dravolin")));
    QVERIFY(dir.mkpath(QStringLiteral("etc/xdg/dravolin")));
    const QMap<QString, QString> folders{
        {QStringLiteral("program"), root.filePath(QStringLiteral("bin"))},
        {QStringLiteral("user"), root.filePath(QStringLiteral("config/dravolin"))},
        {QStringLiteral("system"), root.filePath(QStringLiteral("etc/xdg/dravolin"))},
        {QStringLiteral("named"), root.filePath(QStringLiteral("named"))}};
    if (usersFile)
        touch(folders[QStringLiteral("user")] + QStringLiteral("/env.ini"));
    if (adminsFile)
        touch(folders[installed ? QStringLiteral("system") : QStringLiteral("program")] +
              QStringLiteral("/env.ini"));

    SettingsFolder::Places places;
    places.programFolder = folders[QStringLiteral("program")];
    places.programFolderWritable = !installed && writable;
    places.installed = installed;
    places.systemFolders = {root.filePath(QStringLiteral("etc/xdg"))};
    places.systemFolderWritable = installed && writable;
    places.configHome = noConfigHome ? QString() : root.filePath(QStringLiteral("config"));
    places.explicitFolder = named ? folders[QStringLiteral("named")] : QString();
    const SettingsFolder::Folders chosen = SettingsFolder::choose(places);
    QCOMPARE(QDir::cleanPath(chosen.read), folders[read]);
    QCOMPARE(QDir::cleanPath(chosen.save), folders[save]);
    QCOMPARE(chosen.shared, shared);
    // Said when a save fails: the user's own folder would have been used.
    QCOMPARE(chosen.homeUnknown, noConfigHome && !writable && !named);
}

// The XDG rule: a relative XDG_CONFIG_HOME is ignored, not taken from
// whatever folder the program was started in; without a home folder from
// the root there is no configuration folder of the user's at all, rather
// than "//.config" or one under the working folder.
void TestSettingsFolder::configHome_data()
{
    QTest::addColumn<QByteArray>("xdgConfigHome"); ///< null: unset
    QTest::addColumn<QByteArray>("home");          ///< null: unset
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_CONFIG_HOME") << QByteArray("/x/conf") << QByteArray("/h") << "/x/conf";
    QTest::newRow("HOME alone") << QByteArray() << QByteArray("/h") << "/h/.config";
    QTest::newRow("XDG_CONFIG_HOME empty") << QByteArray("") << QByteArray("/h") << "/h/.config";
    QTest::newRow("XDG_CONFIG_HOME relative") << QByteArray("conf") << QByteArray("/h") << "/h/.config";
    QTest::newRow("XDG_CONFIG_HOME ./") << QByteArray("./conf") << QByteArray("/h") << "/h/.config";
    QTest::newRow("XDG_CONFIG_HOME in resources") << QByteArray(":/conf") << QByteArray("/h") << "/h/.config";
    QTest::newRow("no HOME") << QByteArray() << QByteArray() << "";
    QTest::newRow("HOME empty") << QByteArray() << QByteArray("") << "";
    QTest::newRow("HOME relative") << QByteArray("conf") << QByteArray("h") << "";
    QTest::newRow("no HOME, XDG_CONFIG_HOME there") << QByteArray("/x/conf") << QByteArray() << "/x/conf";
}

void TestSettingsFolder::configHome()
{
    QFETCH(QByteArray, xdgConfigHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, expected);
    const QByteArray saved[] = {qgetenv("XDG_CONFIG_HOME"), qgetenv("HOME")};
    const bool wasSet[] = {qEnvironmentVariableIsSet("XDG_CONFIG_HOME"), qEnvironmentVariableIsSet("HOME")};
    const auto put = [](const char *name, const QByteArray &value, bool set) {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    put("XDG_CONFIG_HOME", xdgConfigHome, !xdgConfigHome.isNull());
    put("HOME", home, !home.isNull());
    const QString found = SettingsFolder::configHome();
    put("XDG_CONFIG_HOME", saved[0], wasSet[0]);
    put("HOME", saved[1], wasSet[1]);
    QCOMPARE(found, expected);
}

// The administrator's file is looked for in the system's folders in their
// order; the first of them takes it when none has one.
void TestSettingsFolder::systemFolderFollowsTheSearchOrder()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QStringList folders = {root.filePath(QStringLiteral("first")),
                                 root.filePath(QStringLiteral("second"))};
    // Neither folder exists yet, so this is the fallback: the first one's path comes back without
    // being created.
    QCOMPARE(SettingsFolder::systemFolder(folders), folders[0] + QStringLiteral("/dravolin"));
    QVERIFY(QDir().mkpath(folders[1] + QStringLiteral("/dravolin")));
    touch(folders[1] + QStringLiteral("/dravolin/env.ini"));
    QCOMPARE(SettingsFolder::systemFolder(folders), folders[1] + QStringLiteral("/dravolin"));
}

void TestSettingsFolder::writability_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("writable");
    QTest::newRow("own folder") << "folder" << true;
    QTest::newRow("read-only folder") << "read-only" << false;
    QTest::newRow("a file, not a folder") << "file" << false;
    QTest::newRow("missing folder") << "missing" << false;
}

void TestSettingsFolder::writability()
{
    QFETCH(QString, kind);
    QFETCH(bool, writable);
    if (kind == QLatin1String("read-only") && ::geteuid() == 0)
        QSKIP("root may write in any folder; the installed-program test shows this case as another user");

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString path = root.filePath(QStringLiteral("candidate"));
    // The "missing" row matches none of these branches, so the probe meets a path with nothing
    // there.
    if (kind == QLatin1String("folder") || kind == QLatin1String("read-only"))
        QVERIFY(QDir().mkdir(path));
    if (kind == QLatin1String("file"))
        touch(path);
    // Mode 0500: the folder can be listed and entered, but no entry can be made in it.
    if (kind == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
    QCOMPARE(SettingsFolder::isWritable(path), writable);
    // Gives the owner write access back before the temporary tree is removed. For "missing" the
    // call fails, and its result is ignored.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestSettingsFolder::writableProgramFolderIsUsed()
{
    // The lookup as the program makes it: a folder of the test's own is
    // writable, so the user's folder is not even considered.
    QTemporaryDir program, config;
    QVERIFY(program.isValid() && config.isValid());
    const SettingsFolder::Folders chosen = SettingsFolder::locate(program.path(), config.path(), QString());
    // Compared without cleanPath(), so locate() must hand the program folder back exactly as
    // given, even though it holds no env.ini.
    QCOMPARE(chosen.read, program.path());
    QCOMPARE(chosen.save, program.path());
}

void TestSettingsFolder::makesMissingFoldersPrivateOrShared()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(QStringLiteral(".config/dravolin"));
    QVERIFY(!SettingsFolder::make(folder));
    QVERIFY(QFileInfo(folder).isDir());
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QCOMPARE(QFile::permissions(folder) &
                 ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             ownerOnly);
    QCOMPARE(QFile::permissions(root.filePath(QStringLiteral(".config"))) &
                 ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             ownerOnly);
    // The administrator's folder is read by every user.
    const QString shared = root.filePath(QStringLiteral("etc/xdg/dravolin"));
    QVERIFY(!SettingsFolder::make(shared, true));
    const QFile::Permissions everyone =
        ownerOnly | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(shared) &
                 ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             everyone);
    // ".." after a link is the folder above the link's target, as it is for
    // the save that follows: the folder is made where the save will write.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("a/b")));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("a/b")), root.filePath(QStringLiteral("link"))));
    QVERIFY(!SettingsFolder::make(root.filePath(QStringLiteral("link/../made"))));
    QVERIFY(QFileInfo(root.filePath(QStringLiteral("a/made"))).isDir());
    QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("made"))));
    // There already: nothing to do. Under a file, or a file in its place:
    // impossible, and said so by the system's code.
    QVERIFY(!SettingsFolder::make(folder));
    touch(root.filePath(QStringLiteral("file")));
    for (const char *path : {"file/dravolin", "file"}) {
        const std::optional<Failure> failure = SettingsFolder::make(root.filePath(QLatin1String(path)));
        QVERIFY2(failure && failure->is(ENOTDIR), path);
    }
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestSettingsFolder)

#include "tst_settingsfolder.moc"
