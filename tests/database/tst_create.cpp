// Creating the schedule database at a path: what appears on disk, what is
// left alone, and that a failure leaves nothing behind.

#include "database/ScheduleDatabase.h"
#include "support/Files.h"
#include "support/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using Files::bytes;
using Files::CurrentFolder;
using Files::entries;

// Calls ScheduleDatabase::create on paths in temporary folders and compares the Result it returns
// with what the disk holds afterwards. Failures are read from the Result, as a Jet::Failure with a
// description and, for system errors, a cause. To show that a refusal changed nothing, tests take
// listings or file contents before the call and compare them after it. The tests make their own
// folders and share no state, so they can run in any order.
class CreateTest : public QObject
{
    Q_OBJECT

private slots:
    void createsOneCompleteFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("schedule.mdb"));

        const ScheduleDatabase::Result result = ScheduleDatabase::create(path);
        QCOMPARE(int(result.failure), int(Jet::Failure::None));
        QVERIFY(result.description().isEmpty());

        // The file and nothing else: no temporary file, no journal.
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("schedule.mdb")});
        // The text has 15 characters and the header's 16th byte is a NUL. The length is given
        // because the array would otherwise stop before that NUL.
        QVERIFY(bytes(path).startsWith(QByteArray("SQLite format 3\0", 16)));
        // application_id is stored big-endian at offset 68 of the header.
        QCOMPARE(bytes(path).mid(68, 4), QByteArray("DrvS"));

        // Opened only after the folder was listed, so that the listing shows what create left and
        // not what a later connection did.
        SqliteFile file(path);
        // The same four bytes as a number: D, r, v, S are 44 72 76 53 in hexadecimal, and
        // 0x44727653 is 1148352083.
        QCOMPARE(file.value(QStringLiteral("PRAGMA application_id")).toLongLong(), 1148352083);
        QCOMPARE(file.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // An ordinary rollback-journal database for whoever opens it next.
        QCOMPARE(file.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        QCOMPARE(file.value(QStringLiteral("SELECT count(*) FROM memo_tbl")).toInt(), 0);
    }

    void fileKeepsTheDefaultPermissions()
    {
        // Others who share the folder (and the schedules) must be able to
        // read the file as they read any file made there.
        QTemporaryDir dir;
        // An ordinary file serves as the yardstick: the default permissions depend on the umask of
        // whoever runs the test, so no fixed mode could be expected.
        const QString made = dir.filePath(QStringLiteral("plain.txt"));
        Files::write(made, "x");
        const QString path = dir.filePath(QStringLiteral("schedule.mdb"));
        QCOMPARE(int(ScheduleDatabase::create(path).failure), int(Jet::Failure::None));
        QCOMPARE(QFile::permissions(path), QFile::permissions(made));
    }

    void existingEntryIsLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file") << "file";
        QTest::newRow("an empty file") << "empty";
        QTest::newRow("a database made before") << "database";
        QTest::newRow("a folder") << "folder";
        // A check that follows links finds nothing at this path, yet the name is taken.
        QTest::newRow("a link to nowhere") << "dangling link";
    }

    void existingEntryIsLeftAlone()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("schedule.mdb"));
        if (kind == "file")
            Files::write(path, "memo\r\n\x93\x96\x93\xfa");
        else if (kind == "empty")
            Files::write(path, QByteArray());
        else if (kind == "database")
            QCOMPARE(int(ScheduleDatabase::create(path).failure), int(Jet::Failure::None));
        else if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("schedule.mdb")));
        else
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.mdb")), path));
        // Both are taken before the call: the bytes would show an overwritten file, the listing an
        // entry added or removed.
        const QByteArray before = bytes(path);
        const QStringList listing = entries(dir.path());

        const ScheduleDatabase::Result result = ScheduleDatabase::create(path);
        QCOMPARE(int(result.failure), int(Jet::Failure::AlreadyExists));
        QCOMPARE(bytes(path), before);
        QCOMPARE(entries(dir.path()), listing);
        // Matters for the link row: creating through the link would have made its target.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone.mdb"))));
    }

    void failureLeavesNothing_data()
    {
        QTest::addColumn<QString>("name"); // inside the temporary folder
        QTest::addColumn<Jet::Failure>("failure");
        QTest::addColumn<int>("error"); // the system's code, carried up as it came
        // The folder refuses the file being built...
        QTest::newRow("folder that does not exist")
            << "missing/schedule.mdb" << Jet::Failure::CannotCreate << ENOENT;
        QTest::newRow("path under a regular file")
            << "notes.txt/schedule.mdb" << Jet::Failure::CannotCreate << ENOTDIR;
        // ...or the finished file cannot take its name.
        QTest::newRow("name too long")
            << QString(300, u'あ') + ".mdb" << Jet::Failure::CannotPublish << ENAMETOOLONG;
        // 252 letters and ".mdb" make 256 bytes, one over the limit of 255. The row above is far
        // over it, as each あ takes three bytes in UTF-8. Both fail only at publishing, because the
        // file is built without using the final name.
        QTest::newRow("name just too long")
            << QString(252, u'a') + ".mdb" << Jet::Failure::CannotPublish << ENAMETOOLONG;
    }

    void failureLeavesNothing()
    {
        QFETCH(QString, name);
        QFETCH(Jet::Failure, failure);
        QFETCH(int, error);
        QTemporaryDir dir;
        // Serves twice: as the regular file in the middle of one row's path, and as a neighbour
        // that must come through unchanged.
        Files::write(dir.filePath(QStringLiteral("notes.txt")), "notes");
        const QStringList listing = entries(dir.path());
        const QString path = dir.filePath(name);

        const ScheduleDatabase::Result result = ScheduleDatabase::create(path);
        QCOMPARE(int(result.failure), int(failure));
        // The cause can be absent, so it is tested before it is asked for the code. On a mismatch
        // the description is printed.
        QVERIFY2(result.cause && result.cause->is(error), qPrintable(result.description()));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(entries(dir.path()), listing);
        QCOMPARE(bytes(dir.filePath(QStringLiteral("notes.txt"))), QByteArray("notes"));
    }

    void theLongestNameIsFine()
    {
        // 255 bytes is the file systems' limit: the file itself is fine, and
        // the temporary name does not grow with it.
        QTemporaryDir dir;
        // 251 letters and ".mdb" make exactly 255 bytes.
        const QString path = dir.filePath(QString(251, u'a') + ".mdb");
        QCOMPARE(int(ScheduleDatabase::create(path).failure), int(Jet::Failure::None));
        QCOMPARE(entries(dir.path()).size(), 1);
    }

    // The file that create itself made gets no special treatment: the second call refuses it and
    // leaves its bytes as they were.
    void twiceAtANewPath()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("schedule.mdb"));
        QCOMPARE(int(ScheduleDatabase::create(path).failure), int(Jet::Failure::None));
        const QByteArray first = bytes(path);
        QCOMPARE(int(ScheduleDatabase::create(path).failure), int(Jet::Failure::AlreadyExists));
        QCOMPARE(bytes(path), first);
        QCOMPARE(entries(dir.path()).size(), 1);
    }

    // The path goes to the file system as it stands.
    void pathIsTakenAsItStands_data()
    {
        QTest::addColumn<QString>("name"); // inside the temporary folder
        QTest::newRow("blanks around the name") << "  schedule.mdb  ";
        QTest::newRow("blanks inside the name") << "my schedule.mdb";
        // Only the name is blank; with the folder in front the path is still a full one.
        QTest::newRow("blanks only") << "   ";
        // Not an SQLite URI: no in-memory database, no other options.
        QTest::newRow("a name like a URI") << "file:schedule.mdb?mode=memory";
        // SQLite gives this name its special meaning only when it stands alone. With a folder in
        // front it has to become a file on disk.
        QTest::newRow("a name like the in-memory database") << ":memory:";
    }

    void pathIsTakenAsItStands()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // Joined by hand, so that the name reaches create with each character as the row gives it.
        QCOMPARE(int(ScheduleDatabase::create(dir.path() + u'/' + name).failure), int(Jet::Failure::None));
        QCOMPARE(entries(dir.path()), QStringList{name});
        SqliteFile file(dir.path() + u'/' + name);
        // Reading the number back from that very path shows that a real schedule database lies
        // there under the odd name.
        QCOMPARE(file.value(QStringLiteral("PRAGMA application_id")).toLongLong(), 1148352083);
    }

    // A path that names no file of its own is refused before anything is
    // made: neither in the working folder, nor under a name cut short.
    void pathThatNamesNoFileIsRefused_data()
    {
        QTest::addColumn<QString>("path"); // "@" stands for the temporary folder
        QTest::addColumn<Jet::Failure>("failure");
        QTest::addColumn<QString>("description");

        // For these rows the description is the code point of the character that was refused.
        const auto control = Jet::Failure::ControlCharacter;
        QTest::newRow("NUL inside the name")
            << QStringLiteral("@/sched") + QChar(0) + QStringLiteral("ule.mdb") << control << "U+0000";
        // The NUL is added as a QChar, because a plain string literal would end at it when
        // converted.
        QTest::newRow("NUL at the end") << QStringLiteral("@/schedule.mdb") + QChar(0) << control << "U+0000";
        QTest::newRow("tab") << "@/sched\tule.mdb" << control << "U+0009";
        QTest::newRow("line feed") << "@/schedule.mdb\n" << control << "U+000A";
        QTest::newRow("carriage return") << "@/schedule\r.mdb" << control << "U+000D";
        QTest::newRow("escape") << "@/\x1b[2Jschedule.mdb" << control << "U+001B";
        QTest::newRow("delete") << "@/schedule\x7f.mdb" << control << "U+007F";
        QTest::newRow("next line (C1)") << QStringLiteral("@/schedule\u0085.mdb") << control << "U+0085";
        // This path is relative as well, yet the control character is what must be reported: that
        // check comes first.
        QTest::newRow("NUL in a relative name") << QStringLiteral("a") + QChar(0) << control << "U+0000";

        // These rows expect an empty description; the failure value alone tells what is wrong.
        const auto relative = Jet::Failure::NotAbsolute;
        QTest::newRow("drive letter") << "C:\\schedule.mdb" << relative << "";
        QTest::newRow("drive letter, forward slash") << "C:/schedule.mdb" << relative << "";
        QTest::newRow("server share") << "\\\\server\\share\\schedule.mdb" << relative << "";
        QTest::newRow("plain name") << "schedule.mdb" << relative << "";
        QTest::newRow("dot folder") << "./schedule.mdb" << relative << "";
        QTest::newRow("parent folder") << "../schedule.mdb" << relative << "";
        QTest::newRow("home shorthand") << "~/schedule.mdb" << relative << "";
        QTest::newRow("a lone blank") << " " << relative << "";
        // The path now begins with a blank instead of a slash. Trimming it would make it absolute,
        // so the refusal shows that nothing is trimmed.
        QTest::newRow("a blank before the root") << " @/schedule.mdb" << relative << "";
        QTest::newRow("in-memory database") << ":memory:" << relative << "";
        // Qt itself reads a leading ":/" as the root of the program's resources; here it must not
        // pass for an absolute path.
        QTest::newRow("program resource") << ":/schedule.mdb" << relative << "";
        QTest::newRow("URI") << "file:schedule.mdb?mode=memory" << relative << "";
    }

    void pathThatNamesNoFileIsRefused()
    {
        QFETCH(QString, path);
        QFETCH(Jet::Failure, failure);
        QFETCH(QString, description);
        QTemporaryDir dir;
        QTemporaryDir working;
        // An empty folder becomes the working folder, so a relative path that was used after all
        // would leave its file where the last check finds it. Declared after working, current is
        // destroyed before that folder goes.
        const CurrentFolder current(working.path());

        // Rows without "@" go in unchanged.
        const ScheduleDatabase::Result result = ScheduleDatabase::create(path.replace(u'@', dir.path()));
        QCOMPARE(int(result.failure), int(failure));
        QCOMPARE(result.description(), description);
        QCOMPARE(entries(dir.path()), QStringList());
        QCOMPARE(entries(working.path()), QStringList());
    }

    // Both the folder and the file have names outside ASCII, and the suffix is in capitals; the
    // listing must give the name back exactly. The folder is made first, because create refuses a
    // path whose folder does not exist.
    void japaneseNames()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("予定表")));
        const QString path = dir.filePath(QStringLiteral("予定表/スケジュール.MDB"));
        QCOMPARE(int(ScheduleDatabase::create(path).failure), int(Jet::Failure::None));
        QCOMPARE(entries(dir.filePath(QStringLiteral("予定表"))),
                 QStringList{QStringLiteral("スケジュール.MDB")});
    }
};

QTEST_GUILESS_MAIN(CreateTest)
#include "tst_create.moc"
