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
};

QTEST_GUILESS_MAIN(GuardedFileTest)
#include "tst_guardedfile.moc"
