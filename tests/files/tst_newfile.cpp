// Making a new file appear under its name: built nameless until complete,
// published never over an entry that has the name, replacing in one step
// where a save asks for that, nothing left behind whenever it is stopped,
// and the system's code when it cannot be done.

#include "files/NamelessFile.h"
#include "files/NewFile.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using Files::bytes;
using Files::entries;

namespace {

// Makes an entry of the kind at the path: "file", "folder", "link" (to a
// file) or "dangling link"; nothing for "".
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
    } else if (kind == u"dangling link") {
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
        const QString from = dir.filePath(QStringLiteral(".building"));
        Files::write(from, "new");
        const QString path = dir.filePath(QStringLiteral("予定.mdb"));
        QCOMPARE(NewFile::publish(from, path).has_value(), false);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("予定.mdb")});
        QCOMPARE(bytes(path), QByteArray("new"));
    }

    void publishNeverReplaces_data() { entryExists_data(); }

    void publishNeverReplaces()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("name.mdb"));
        const QString from = dir.filePath(QStringLiteral(".building"));
        Files::write(from, "new");
        make(kind, path);
        const QStringList listing = entries(dir.path());

        const std::optional<Failure> failure = NewFile::publish(from, path);
        QVERIFY(failure && failure->is(EEXIST));
        QCOMPARE(entries(dir.path()), listing); // the new file keeps its own name
        QCOMPARE(bytes(from), QByteArray("new"));
        if (kind == u"file" || kind == u"link")
            QCOMPARE(bytes(path), QByteArray("their data"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone.txt"))));
    }

    // A file without a name until it is complete: nothing in the folder
    // while it is written, its bytes once it has its name, never over an
    // entry when published.
    void namelessPublish_data()
    {
        QTest::addColumn<QString>("kind"); // of an entry at the path first; "" for none
        QTest::newRow("no entry") << "";
        QTest::newRow("a file") << "file";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link") << "link";
        QTest::newRow("a dangling link") << "dangling link";
    }

    void namelessPublish()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("予定.mdb"));
        make(kind, path);
        const QStringList listing = entries(dir.path());
        {
            NamelessFile file;
            QVERIFY(!file.open(dir.path()));
            QVERIFY(!file.write("new"));
            QCOMPARE(entries(dir.path()), listing);
            const std::optional<Failure> failure = file.publish(path);
            if (kind.isEmpty())
                QVERIFY(!failure);
            else
                QVERIFY2(failure && failure->is(EEXIST), qPrintable(failure ? failure->detail() : QString()));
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

    // Replacing: the new bytes under the name, the old file gone in the same
    // step, and nothing else in the folder, also where an earlier save was
    // stopped between naming and renaming.
    void namelessReplace_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stale"); // a staging file an earlier save left
        QTest::newRow("no entry") << "" << false;
        QTest::newRow("a file") << "file" << false;
        QTest::newRow("a file, and what a stopped save left") << "file" << true;
    }

    void namelessReplace()
    {
        QFETCH(QString, kind);
        QFETCH(bool, stale);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("env.ini"));
        make(kind, path);
        if (stale)
            Files::write(dir.filePath(QStringLiteral(".env.ini.saving")), "stopped");
        NamelessFile file;
        QVERIFY(!file.open(dir.path()));
        QVERIFY(!file.write("new"));
        QVERIFY(!file.replace(path));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("env.ini")});
        QCOMPARE(bytes(path), QByteArray("new"));
    }

    // A folder has the name: it stays, and so does nothing of the new file.
    void namelessReplaceRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("env.ini"));
        make(QStringLiteral("folder"), path);
        NamelessFile file;
        QVERIFY(!file.open(dir.path()));
        QVERIFY(!file.write("new"));
        const std::optional<Failure> failure = file.replace(path);
        QVERIFY(failure && failure->is(EISDIR));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("env.ini")});
        QVERIFY(QFileInfo(path).isDir());
    }

    void namelessInAFolderThatRefusesIt_data()
    {
        QTest::addColumn<QString>("folder"); // inside the temporary folder
        QTest::addColumn<int>("error");
        QTest::newRow("a folder that does not exist") << "missing" << ENOENT;
        QTest::newRow("a regular file") << "notes.txt" << ENOTDIR;
    }

    void namelessInAFolderThatRefusesIt()
    {
        QFETCH(QString, folder);
        QFETCH(int, error);
        QTemporaryDir dir;
        Files::write(dir.filePath(QStringLiteral("notes.txt")), "notes");
        NamelessFile file;
        const std::optional<Failure> failure = file.open(dir.filePath(folder));
        QVERIFY(failure && failure->is(error));
        QCOMPARE(failure->detail(), qt_error_string(error));
        QVERIFY(file.write("new"));
        QVERIFY(file.publish(dir.filePath(QStringLiteral("new.mdb"))));
        QVERIFY(file.replace(dir.filePath(QStringLiteral("new.mdb"))));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("notes.txt")});
    }

    // Killed when its bytes are written and synced, before it has its name:
    // the folder holds nothing of it.
    void killedBeforeItsNameLeavesNothing()
    {
        QTemporaryDir dir;
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            NamelessFile file;
            if (file.open(dir.path()) || file.write(QByteArray(1 << 20, 'x')))
                _exit(1);
            ::raise(SIGKILL);
            _exit(2);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(entries(dir.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(NewFileTest)
#include "tst_newfile.moc"
