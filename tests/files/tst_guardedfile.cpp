// Reading and replacing a small file in a folder others may write to: what
// a read costs, and what another user may leave in the folder.

#include "files/GuardedFile.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// env.ini's own bound, which every read of it asks for.
constexpr qint64 Bound = 4 * 1024 * 1024;

// Somebody else, as root can make him: nobody.
constexpr uid_t OtherUser = 65534;
constexpr gid_t OtherGroup = 65534;

// Makes an entry of the kind at the path: "file", "link", "fifo" or "folder".
void plant(const QString &kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"file")
        Files::write(path, "planted");
    else if (kind == u"link")
        QCOMPARE(::symlink("/etc/passwd", name.constData()), 0);
    else if (kind == u"fifo")
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else if (kind == u"folder")
        QCOMPARE(::mkdir(name.constData(), 0700), 0);
    else
        QFAIL("no such kind");
}

} // namespace

class GuardedFileTest : public QObject
{
    Q_OBJECT

private slots:
    // A read takes room for what the file holds, not for the largest file
    // it would take; a file that is longer than it said (the system's own
    // files in /proc say nothing) is still read whole, and one that turns
    // out longer than the bound is refused.
    void readTakesWhatTheFileHolds_data()
    {
        QTest::addColumn<QString>("path"); // empty: a file of the test's own
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<bool>("read");
        QTest::newRow("a small file") << QString() << Bound << true;
        QTest::newRow("a file that says it is empty") << "/proc/self/status" << Bound << true;
        QTest::newRow("a file that says it is empty, past the bound")
            << "/proc/self/status" << qint64(16) << false;
    }

    void readTakesWhatTheFileHolds()
    {
        QFETCH(QString, path);
        QFETCH(qint64, bound);
        QFETCH(bool, read);
        QTemporaryDir dir;
        QByteArray expected;
        if (path.isEmpty()) {
            path = dir.filePath(QStringLiteral("env.ini"));
            expected = "MyBold=1\r\nGrid3D=0\r\n";
            Files::write(path, expected);
        } else {
            if (!QFile::exists(path))
                QSKIP("this system has no /proc");
            expected = Files::bytes(path);
        }
        QByteArray bytes;
        const std::optional<Failure> failure = GuardedFile::read(path, bound, bytes);
        if (!read) {
            QVERIFY(failure && failure->is(Failure::Refusal::TooLarge));
            QVERIFY(bytes.isEmpty());
            return;
        }
        QVERIFY(!failure);
        // /proc/self/status is the reader's own, and differs a little from
        // one read to the next.
        if (path.startsWith(u"/proc"))
            QVERIFY(bytes.startsWith(expected.left(expected.indexOf('\n') + 1)) && bytes.contains("\nPid:"));
        else
            QCOMPARE(bytes, expected);
        // Far below the bound, whatever the allocator rounds to.
        QVERIFY2(bytes.capacity() < 64 * 1024, QByteArray::number(bytes.capacity()).constData());
    }

    // In a folder everybody may write to (as a team's settings on a share),
    // what another user leaves under the name a save once used stays his
    // and never stops the save; what a save of the user's own left when it
    // was stopped is cleared away, and so is nothing else.
    void plantedEntriesNeverBlockASave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("otherUser"); // planted by somebody else
        QTest::addColumn<bool>("removed");   // cleared away by the save
        for (const char *kind : {"file", "link", "fifo", "folder"})
            QTest::addRow("another user's %s", kind) << ".env.ini.saving" << kind << true << false;
        // A user's own folder under that name is no file of a save's.
        QTest::newRow("the user's own folder") << ".env.ini.saving"
                                               << "folder" << false << false;
        QTest::newRow("a stopped save's leftover") << ".env.ini.saving"
                                                   << "file" << false << true;
        QTest::newRow("a stopped save's leftover, named anew") << ".env.ini.k3j9x0q2.saving"
                                                               << "file" << false << true;
        QTest::newRow("a link of the user's own") << ".env.ini.k3j9x0q2.saving"
                                                  << "link" << false << false;
        QTest::newRow("another user's file under a name like it") << ".env.ini.k3j9x0q2.saving"
                                                                  << "file" << true << false;
        QTest::newRow("another file's leftover") << ".notes.txt.saving"
                                                 << "file" << false << false;
    }

    void plantedEntriesNeverBlockASave()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, otherUser);
        QFETCH(bool, removed);
        if (otherUser && ::geteuid() != 0)
            QSKIP("only root can make an entry that belongs to another user");
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
        const QString env = dir.filePath(QStringLiteral("env.ini"));
        Files::write(env, "old\r\n");
        const QString planted = dir.filePath(name);
        plant(kind, planted);
        if (otherUser)
            QCOMPARE(::lchown(QFile::encodeName(planted).constData(), OtherUser, OtherGroup), 0);

        QVERIFY(!GuardedFile::replace(env, "new\r\n"));
        QCOMPARE(Files::bytes(env), QByteArray("new\r\n"));
        QStringList expected{QStringLiteral("env.ini")};
        if (!removed)
            expected << name;
        expected.sort();
        QCOMPARE(Files::entries(dir.path()), expected);
        if (kind == u"link" && !removed)
            QVERIFY(QFileInfo(planted).isSymLink());
    }

    // A save that meets another save's file in the moment between its sync
    // and its rename leaves it alone.
    void aSaveInProgressIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString env = dir.filePath(QStringLiteral("env.ini"));
        Files::write(env, "old\r\n");
        const QString other = dir.filePath(QStringLiteral(".env.ini.inprogress.saving"));
        Files::write(other, "the other save's");
        const int held = ::open(QFile::encodeName(other).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX), 0);
        QVERIFY(!GuardedFile::replace(env, "new\r\n"));
        ::close(held);
        QCOMPARE(Files::bytes(other), QByteArray("the other save's"));
    }
};

QTEST_GUILESS_MAIN(GuardedFileTest)
#include "tst_guardedfile.moc"
