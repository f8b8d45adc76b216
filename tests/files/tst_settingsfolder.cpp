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
    void writability_data();
    void writability();
    void writableProgramFolderIsUsed();
    void makesMissingFoldersPrivate();

private:
    static void touch(const QString &path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
};

void TestSettingsFolder::chooses_data()
{
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<bool>("usersFile");  ///< configHome/dravolin/env.ini exists
    QTest::addColumn<bool>("adminsFile"); ///< env.ini beside the program exists
    QTest::addColumn<bool>("named");      ///< --folder was given
    QTest::addColumn<bool>("noConfigHome");
    QTest::addColumn<QString>("read"); ///< "program", "user" or "named"
    QTest::addColumn<QString>("save");

    // A copy beside the main program keeps env.ini there, as it always did.
    QTest::newRow("writable program folder") << true << false << false << false << false << "program"
                                             << "program";
    QTest::newRow("writable program folder beats the user's file")
        << true << true << true << false << false << "program"
        << "program";
    // Installed for the whole system.
    QTest::newRow("installed, user's and admin's file") << false << true << true << false << false << "user"
                                                        << "user";
    QTest::newRow("installed, user's file only") << false << true << false << false << false << "user"
                                                 << "user";
    QTest::newRow("installed, admin's defaults only") << false << false << true << false << false << "program"
                                                      << "user";
    QTest::newRow("installed, no file at all") << false << false << false << false << false << "user"
                                               << "user";
    QTest::newRow("installed, no configuration folder")
        << false << false << true << false << true << "program"
        << "program";
    // A named folder is all that counts.
    QTest::newRow("--folder, writable program folder") << true << true << true << true << false << "named"
                                                       << "named";
    QTest::newRow("--folder, installed") << false << true << true << true << false << "named"
                                         << "named";
}

void TestSettingsFolder::chooses()
{
    QFETCH(bool, programWritable);
    QFETCH(bool, usersFile);
    QFETCH(bool, adminsFile);
    QFETCH(bool, named);
    QFETCH(bool, noConfigHome);
    QFETCH(QString, read);
    QFETCH(QString, save);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("bin")));
    QVERIFY(dir.mkpath(QStringLiteral("config/dravolin")));
    const QMap<QString, QString> folders{
        {QStringLiteral("program"), root.filePath(QStringLiteral("bin"))},
        {QStringLiteral("user"), root.filePath(QStringLiteral("config/dravolin"))},
        {QStringLiteral("named"), root.filePath(QStringLiteral("named"))}};
    if (usersFile)
        touch(folders[QStringLiteral("user")] + QStringLiteral("/env.ini"));
    if (adminsFile)
        touch(folders[QStringLiteral("program")] + QStringLiteral("/env.ini"));

    const SettingsFolder::Folders chosen =
        SettingsFolder::choose(folders[QStringLiteral("program")], programWritable,
                               noConfigHome ? QString() : root.filePath(QStringLiteral("config")),
                               named ? folders[QStringLiteral("named")] : QString());
    QCOMPARE(QDir::cleanPath(chosen.read), folders[read]);
    QCOMPARE(QDir::cleanPath(chosen.save), folders[save]);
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
    if (kind == QLatin1String("folder") || kind == QLatin1String("read-only"))
        QVERIFY(QDir().mkdir(path));
    if (kind == QLatin1String("file"))
        touch(path);
    if (kind == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
    QCOMPARE(SettingsFolder::isWritable(path), writable);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestSettingsFolder::writableProgramFolderIsUsed()
{
    // The lookup as the program makes it: a folder of the test's own is
    // writable, so the user's folder is not even considered.
    QTemporaryDir program, config;
    QVERIFY(program.isValid() && config.isValid());
    const SettingsFolder::Folders chosen = SettingsFolder::locate(program.path(), config.path(), QString());
    QCOMPARE(chosen.read, program.path());
    QCOMPARE(chosen.save, program.path());
}

void TestSettingsFolder::makesMissingFoldersPrivate()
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
    // There already: nothing to do. Under a file, or a file in its place:
    // impossible, and said so by the system's code.
    QVERIFY(!SettingsFolder::make(folder));
    touch(root.filePath(QStringLiteral("file")));
    for (const char *path : {"file/dravolin", "file"}) {
        const std::optional<Failure> failure = SettingsFolder::make(root.filePath(QLatin1String(path)));
        QVERIFY2(failure && failure->is(ENOTDIR), path);
    }
}

QTEST_GUILESS_MAIN(TestSettingsFolder)

#include "tst_settingsfolder.moc"
