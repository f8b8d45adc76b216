// Making a new file appear under its name: never over an entry that has the
// name, and with the system's reason when it cannot be done.

#include "files/NewFile.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using Files::bytes;
using Files::entries;

namespace {

// Makes an entry of the kind at the path: "file", "folder", "link" (to a
// file) or "dangling link".
void make(const QString &kind, const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (kind == u"file") {
        Files::write(path, "their data");
    } else if (kind == u"folder") {
        QVERIFY(QDir(folder).mkdir(QFileInfo(path).fileName()));
    } else if (kind == u"link") {
        Files::write(folder + QStringLiteral("/target.txt"), "their data");
        QVERIFY(QFile::link(folder + QStringLiteral("/target.txt"), path));
    } else {
        QVERIFY(QFile::link(folder + QStringLiteral("/gone.txt"), path));
    }
}

} // namespace

class NewFileTest : public QObject
{
    Q_OBJECT

private slots:
    void entryExists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file") << "file";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link") << "link";
        QTest::newRow("a dangling link") << "dangling link";
    }

    void entryExists()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("name.mdb"));
        QVERIFY(!NewFile::entryExists(path));
        make(kind, path);
        QVERIFY(NewFile::entryExists(path));
    }

    void publishGivesTheName()
    {
        QTemporaryDir dir;
        const NewFile::Temporary temporary = NewFile::createTemporary(dir.path());
        QVERIFY2(temporary.error.isEmpty(), qPrintable(temporary.error));
        QCOMPARE(entries(dir.path()).size(), 1);
        QVERIFY(entries(dir.path()).front().startsWith(u'.')); // out of sight while it is built
        QCOMPARE(bytes(temporary.path), QByteArray());
        Files::write(temporary.path, "new");

        const QString path = dir.filePath(QStringLiteral("予定.mdb"));
        QCOMPARE(NewFile::publish(temporary.path, path), QString());
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("予定.mdb")});
        QCOMPARE(bytes(path), QByteArray("new"));
    }

    void publishNeverReplaces_data() { entryExists_data(); }

    void publishNeverReplaces()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("name.mdb"));
        const NewFile::Temporary temporary = NewFile::createTemporary(dir.path());
        Files::write(temporary.path, "new");
        make(kind, path);
        const QStringList listing = entries(dir.path());

        QVERIFY(!NewFile::publish(temporary.path, path).isEmpty());
        QCOMPARE(entries(dir.path()), listing); // the new file keeps its temporary name
        QCOMPARE(bytes(temporary.path), QByteArray("new"));
        if (kind == u"file" || kind == u"link")
            QCOMPARE(bytes(path), QByteArray("their data"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone.txt"))));
    }

    void folderThatRefusesTheFile_data()
    {
        QTest::addColumn<QString>("folder"); // inside the temporary folder
        QTest::newRow("a folder that does not exist") << "missing";
        QTest::newRow("a regular file") << "notes.txt";
    }

    void folderThatRefusesTheFile()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        Files::write(dir.filePath(QStringLiteral("notes.txt")), "notes");
        const NewFile::Temporary temporary = NewFile::createTemporary(dir.filePath(folder));
        QCOMPARE(temporary.path, QString());
        QVERIFY(!temporary.error.isEmpty());
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("notes.txt")});
    }

    // A file without a name until it is complete: nothing in the folder
    // while it is written, its bytes once published, never over an entry.
    void unnamedFile_data()
    {
        QTest::addColumn<QString>("kind"); // of an entry at the path first; "" for none
        QTest::newRow("no entry") << "";
        QTest::newRow("a file") << "file";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link") << "link";
        QTest::newRow("a dangling link") << "dangling link";
    }

    void unnamedFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("予定.mdb"));
        if (!kind.isEmpty())
            make(kind, path);
        const QStringList listing = entries(dir.path());
        {
            NewFile::Unnamed file(dir.path());
            QCOMPARE(file.error(), QString());
            QCOMPARE(file.write("new"), QString());
            QCOMPARE(entries(dir.path()), listing);
            const QString error = file.publish(path);
            QCOMPARE(error.isEmpty(), kind.isEmpty());
        }
        if (kind.isEmpty()) {
            QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("予定.mdb")});
            QCOMPARE(bytes(path), QByteArray("new"));
            return;
        }
        QCOMPARE(entries(dir.path()), listing);
        if (kind == u"file" || kind == u"link")
            QCOMPARE(bytes(path), QByteArray("their data"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone.txt"))));
    }

    void unnamedFileInAFolderThatRefusesIt_data() { folderThatRefusesTheFile_data(); }

    void unnamedFileInAFolderThatRefusesIt()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        Files::write(dir.filePath(QStringLiteral("notes.txt")), "notes");
        NewFile::Unnamed file(dir.filePath(folder));
        QVERIFY(!file.error().isEmpty());
        QVERIFY(!file.write("new").isEmpty());
        QVERIFY(!file.publish(dir.filePath(QStringLiteral("new.mdb"))).isEmpty());
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("notes.txt")});
    }

#ifdef Q_OS_UNIX
    // Killed when its bytes are written and synced, before it has its name:
    // the folder holds nothing of it.
    void killedBeforeItsNameLeavesNothing()
    {
        QTemporaryDir dir;
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            NewFile::Unnamed file(dir.path());
            if (!file.write(QByteArray(1 << 20, 'x')).isEmpty())
                _exit(1);
            ::raise(SIGKILL);
            _exit(2);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(entries(dir.path()), QStringList());
    }
#endif
};

QTEST_GUILESS_MAIN(NewFileTest)
#include "tst_newfile.moc"
