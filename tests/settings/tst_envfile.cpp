// env.ini against settings of the test's own, with no window: what each
// line hands over and in what order, and what a failure is called.

#include "settings/EnvFile.h"
#include "settings/EnvSettings.h"
#include "settings/EnvSlots.h"
#include "support/EnvRoundTrip.h"
#include "support/Files.h"
#include "support/MemorySlots.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cerrno>
#include <limits>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace {

// A failure by its code only, as the window tells one from another: the
// system's words differ with the locale, the code does not.
QString code(const std::optional<Failure> &failure)
{
    if (!failure)
        return QStringLiteral("none");
    return QStringLiteral("%1 %2").arg(int(failure->source())).arg(failure->code());
}

QString code(Failure::Refusal refusal)
{
    return code(Failure::refused(refusal));
}

// Settings that keep their values and write down every value handed to
// them, as "Key=value", in the order it came.
class RecordingSlots : public MemorySlots
{
public:
    QStringList handedOver;

    void setColour(int slot, OleColor::Value colour) override
    {
        MemorySlots::setColour(slot, colour);
        record(EnvSettings::colourKey(slot), EnvSettings::colourText(colour));
    }
    void setText(int slot, const QString &text) override
    {
        MemorySlots::setText(slot, text);
        record(EnvSettings::textKey(slot), text);
    }
    void setFlag(int slot, qint16 value) override
    {
        MemorySlots::setFlag(slot, value);
        record(EnvSettings::flagKey(slot), QString::number(value));
    }
    void setXpos(const QString &value) override
    {
        MemorySlots::setXpos(value);
        record(QStringLiteral("Xpos"), value);
    }
    void setYpos(const QString &value) override
    {
        MemorySlots::setYpos(value);
        record(QStringLiteral("Ypos"), value);
    }
    void setCarriedValue(int column, const QString &value) override
    {
        MemorySlots::setCarriedValue(column, value);
        record(QStringLiteral("W(%1)").arg(column), value);
    }

private:
    void record(const QString &key, const QString &value) { handedOver << key + QLatin1Char('=') + value; }
};

void writeEnv(const QString &folder, const QByteArray &bytes)
{
    Files::write(EnvFile::path(folder), bytes);
}

// env.ini of these bytes, in a program folder of its own, read into the settings.
EnvFile::ReadResult readFile(const QByteArray &bytes, EnvSlots &settings)
{
    QTemporaryDir dir;
    writeEnv(dir.path(), bytes);
    return EnvFile::read(dir.path(), settings);
}

#ifdef Q_OS_UNIX
// Somebody else on a shared machine.
constexpr uid_t OtherUser = 65534;
constexpr gid_t OtherGroup = 65534;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// What a hostile or careless neighbour can leave in the program folder
// under the name env.ini. Kinds the test cannot make skip it.
void makeEntry(const QString &kind, const QString &folder)
{
    const QByteArray env = native(EnvFile::path(folder));
    const QByteArray target = native(folder + QStringLiteral("/target.ini"));
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(env.constData(), 0600), 0);
    } else if (kind == QLatin1String("endless device")) {
        QCOMPARE(::symlink("/dev/zero", env.constData()), 0);
    } else if (kind == QLatin1String("too large")) {
        QFile file(EnvFile::path(folder));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(EnvFile::MaxFileBytes + 1));
    } else if (kind == QLatin1String("another user's link")) {
        writeEnv(folder, "DBPath=theirs\r\n");
        QVERIFY(QFile::rename(EnvFile::path(folder), QString::fromLocal8Bit(target)));
        QCOMPARE(::symlink("target.ini", env.constData()), 0);
        QCOMPARE(::lchown(env.constData(), OtherUser, OtherGroup), 0);
    } else {
        QFAIL("no such kind");
    }
}
#endif

} // namespace

class EnvFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Each value goes to its setting as its line is read, in file order, so
    // that a flag's effect finds every earlier line's value and none of the
    // later ones. Lines that set nothing hand nothing over.
    void handedOverInFileOrder_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("handedOver");
        QTest::newRow("a flag between other lines")
            << QByteArray("Spd.ForeColor=255\r\nDBPath=first\r\nOnlyMyData=1\r\nW00=b\r\nDBPath=second\r\n")
            << QStringList{"Spd.ForeColor=255", "DBPath=first", "OnlyMyData=1", "W(0)=b", "DBPath=second"};
        QTest::newRow("every line of a key, the last one last")
            << QByteArray("MyData=1\r\nMyData=2\r\n") << QStringList{"MyData=1", "MyData=2"};
        QTest::newRow("positions and carried columns")
            << QByteArray("Xpos= 12 \r\nYpos=\r\nW 5=c\r\nW-1=x\r\nW10=d\r\n")
            << QStringList{"Xpos= 12 ", "Ypos=", "W(5)=c", "W(-1)=x", "W(10)=d"};
        QTest::newRow("lines that set nothing")
            << QByteArray("'MyBold=1\r\n\r\nMyBold\r\n MyBold=1\r\nW11=x\r\nUnknown=1\r\n") << QStringList{};
        // Lines ended by CR alone (as old Mac editors save them) are lines
        // like the others, a comment first or not.
        QTest::newRow("CR line ends, comment first")
            << QByteArray("'saved elsewhere\rMyData=255\rDBPath=C:\\db.mdb\rMyBold=1\r")
            << QStringList{"MyData=255", "DBPath=C:\\db.mdb", "MyBold=1"};
        QTest::newRow("CR line ends, path first")
            << QByteArray("DBPath=C:\\db.mdb\rMyData=255") << QStringList{"DBPath=C:\\db.mdb", "MyData=255"};
        QTest::newRow("all three line ends") << QByteArray("MyData=1\rMyData=2\nMyData=3\r\nMyData=4")
                                             << QStringList{"MyData=1", "MyData=2", "MyData=3", "MyData=4"};
        QTest::newRow("bad values between good ones")
            << QByteArray("MyData=abc\r\nMyBold=7\r\nW/1=x\r\nDBPath=\x93\r\nGrid3D=1\r\n")
            << QStringList{"Grid3D=1"};
    }

    void handedOverInFileOrder()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, handedOver);
        RecordingSlots settings;
        const EnvFile::ReadResult result = readFile(file, settings);
        QCOMPARE(result.status, EnvFile::ReadResult::Status::Read);
        QCOMPARE(settings.handedOver, handedOver);
    }

    // A line that a hand edit made almost a setting's (its key in another
    // case, or with blanks around it) is still not taken, but it is told,
    // with the setting it looks like; a key of no setting is no such line.
    void keysThatAreNotQuiteKeys_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("setting"); // empty: nothing reported
        QTest::newRow("capitals") << QByteArray("FRMCONFIG.BACKCOLOR=255") << "frmConfig.BackColor";
        QTest::newRow("small letters") << QByteArray("maxrow=7") << "Maxrow";
        QTest::newRow("blanks around the key")
            << QByteArray("frmConfig.BackColor = 255") << "frmConfig.BackColor";
        QTest::newRow("a blank before the =") << QByteArray("MyBold =1") << "MyBold";
        QTest::newRow("a blank before the key") << QByteArray(" Xpos=100") << "Xpos";
        QTest::newRow("both") << QByteArray(" mybold =1") << "MyBold";
        QTest::newRow("a carried key in small letters") << QByteArray("w01=memo") << "W01";
        QTest::newRow("a carried key with a blank after it") << QByteArray("W05 =memo") << "W05";
        QTest::newRow("a carried key past the last column") << QByteArray("w11=memo") << "";
        QTest::newRow("a key of no setting") << QByteArray("Unknown=1") << "";
        QTest::newRow("a key that only begins like one") << QByteArray("MyBoldness=1") << "";
        QTest::newRow("blanks only") << QByteArray(" =1") << "";
    }

    void keysThatAreNotQuiteKeys()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, setting);
        RecordingSlots settings;
        const EnvFile::ReadResult result = readFile("Grid3D=1\r\n" + line + "\r\n", settings);
        QCOMPARE(result.status, EnvFile::ReadResult::Status::Read);
        QCOMPARE(settings.handedOver, QStringList{"Grid3D=1"});
        QCOMPARE(result.badLineCount, setting.isEmpty() ? 0 : 1);
        if (setting.isEmpty())
            return;
        const EnvFile::BadLine &bad = result.badLines.first();
        QCOMPARE(bad.number, 2);
        QCOMPARE(bad.problem, EnvFile::Problem::KeyNotExact);
        QCOMPARE(bad.setting, setting);
        QCOMPARE(bad.key + u'=' + bad.value, QString::fromLatin1(line));
    }

    // A file that is plainly no code page 932 text is told once, as what it
    // looks like, and none of its lines is taken or listed; a stray NUL in
    // a text file is a line's matter only (nulInALine).
    void plainlyNotText_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("notText");
        QTest::addColumn<QStringList>("handedOver");
        const QString text = QStringLiteral("MyBold=1\r\nDBPath=C:\\予定.mdb\r\n");
        QByteArray little(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QByteArray big;
        for (qsizetype i = 0; i < little.size(); i += 2)
            big += QByteArray{little[i + 1], little[i]};
        const int mark = int(EnvFile::NotText::Utf16ByteOrderMark);
        const int nuls = int(EnvFile::NotText::NulBytes);
        QTest::newRow("UTF-16, little end first") << "\xFF\xFE" + little << mark << QStringList();
        QTest::newRow("UTF-16, big end first") << "\xFE\xFF" + big << mark << QStringList();
        QTest::newRow("UTF-16 without its mark") << little << nuls << QStringList();
        QTest::newRow("NUL bytes") << QByteArray(64, '\0') + "MyBold=1\r\n" << nuls << QStringList();
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBFMyBold=1\r\nDBPath=C:\\\xE4\xBA\x88.mdb\r\n")
            << int(EnvFile::NotText::Utf8ByteOrderMark) << QStringList();
    }

    void plainlyNotText()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, notText);
        QFETCH(QStringList, handedOver);
        RecordingSlots settings;
        const EnvFile::ReadResult result = readFile(file, settings);
        QCOMPARE(result.status, EnvFile::ReadResult::Status::Read);
        QCOMPARE(int(result.notText), notText);
        QCOMPARE(settings.handedOver, handedOver);
        QCOMPARE(result.badLineCount, 0);
        QVERIFY(result.stamp.regular);
    }

    // A NUL in a line of a text file: that line is not taken and is told,
    // the lines around it are read.
    void nulInALine()
    {
        RecordingSlots settings;
        const EnvFile::ReadResult result =
            readFile(QByteArray("MyBold=1\r\nDBPath=a") + '\0' + "b\r\nGrid3D=1\r\n", settings);
        QCOMPARE(result.status, EnvFile::ReadResult::Status::Read);
        QCOMPARE(int(result.notText), int(EnvFile::NotText::None));
        QCOMPARE(settings.handedOver, (QStringList{"MyBold=1", "Grid3D=1"}));
        QCOMPARE(result.badLineCount, 1);
        QCOMPARE(result.badLines.first().number, 2);
        QCOMPARE(result.badLines.first().problem, EnvFile::Problem::NulByte);
    }

    // A failure comes as its kind and the system's own description; the
    // words for the user are the window's.
    void readFailures()
    {
        QTemporaryDir dir;
        RecordingSlots settings;
        const EnvFile::ReadResult absent = EnvFile::read(dir.path(), settings);
        QCOMPARE(absent.status, EnvFile::ReadResult::Status::Absent);
        QVERIFY(!absent.failure);

        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("env.ini")));
        const EnvFile::ReadResult folder = EnvFile::read(dir.path(), settings);
        QCOMPARE(folder.status, EnvFile::ReadResult::Status::NotOpened);
        QCOMPARE(code(folder.failure), code(Failure::system(EISDIR)));
        QCOMPARE(folder.failure->detail(), qt_error_string(EISDIR));
        QCOMPARE(settings.handedOver, QStringList());
    }

#ifdef Q_OS_UNIX
    // What is not a small regular file is not read, and start-up neither
    // waits for ever on it nor fills memory with it.
    void refusedToRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        QTest::newRow("a FIFO that nobody writes") << "fifo" << code(Failure::Refusal::NotRegular);
        QTest::newRow("a link to a device that never ends")
            << "endless device" << code(Failure::Refusal::NotRegular);
        QTest::newRow("a file past the bound") << "too large" << code(Failure::Refusal::TooLarge);
        QTest::newRow("another user's link")
            << "another user's link" << code(Failure::Refusal::UntrustedLink);
    }

    void refusedToRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        if (kind == QLatin1String("another user's link") && geteuid() != 0)
            QSKIP("only root can make a link that belongs to another user");
        QTemporaryDir dir;
        makeEntry(kind, dir.path());
        RecordingSlots settings;
        const EnvFile::ReadResult result = EnvFile::read(dir.path(), settings);
        QCOMPARE(result.status, EnvFile::ReadResult::Status::NotOpened);
        QCOMPARE(code(result.failure), failure);
        QCOMPARE(settings.handedOver, QStringList());
    }

    // The bounds are on the bytes of the file and the characters of a
    // line; what is just within them is read as usual.
    void bounds_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("handedOver");
        QTest::addColumn<int>("badLine");
        const QByteArray key = "DBPath=";
        const QByteArray longest(EnvFile::MaxLineLength - key.size(), 'p');
        QTest::newRow("the longest line") << key + longest + "\r\nMyBold=1\r\n"
                                          << QStringList{QString::fromLatin1(key + longest), "MyBold=1"} << 0;
        QTest::newRow("a line one character too long") << "MyBold=1\r\n" + key + longest + "p\r\nGrid3D=1\r\n"
                                                       << QStringList{"MyBold=1", "Grid3D=1"} << 2;
        // Characters, not bytes: a double-byte character counts once.
        QTest::newRow("the longest line in double-byte characters")
            << key + QByteArray("\x95\x5c").repeated(longest.size())
            << QStringList{"DBPath=" + QStringLiteral("表").repeated(longest.size())} << 0;
        // Blank lines cost nothing: the file is read up to its last byte.
        QTest::newRow("a file of the largest size")
            << QByteArray(EnvFile::MaxFileBytes - 10, '\n') + "MyBold=1\r\n"
            << QStringList{"MyBold=1"} << 0;
    }

    void bounds()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, handedOver);
        QFETCH(int, badLine);
        RecordingSlots settings;
        const EnvFile::ReadResult result = readFile(file, settings);
        QCOMPARE(result.status, EnvFile::ReadResult::Status::Read);
        QCOMPARE(settings.handedOver, handedOver);
        QCOMPARE(result.badLineCount, badLine ? 1 : 0);
        if (badLine) {
            QCOMPARE(result.badLines.first().number, badLine);
            QCOMPARE(result.badLines.first().problem, EnvFile::Problem::LineTooLong);
            QCOMPARE(result.badLines.first().value.size(), EnvFile::BadLine::KeptLength);
        }
    }
#endif

    // A text longer than its box lets the user type is taken whole, and
    // said so: the file gets it back as it was.
    void longerThanTheBox()
    {
        QTemporaryDir dir;
        writeEnv(dir.path(), "Maxrow=100\r\nMaxrow=12\r\n");
        RecordingSlots settings;
        const EnvFile::ReadResult result = EnvFile::read(dir.path(), settings);
        QCOMPARE(settings.handedOver, (QStringList{"Maxrow=100", "Maxrow=12"}));
        QCOMPARE(result.badLineCount, 1);
        QCOMPARE(result.badLines.first().number, 1);
        QCOMPARE(result.badLines.first().problem, EnvFile::Problem::LongerThanBox);
        QCOMPARE(result.badLines.first().value, QStringLiteral("100"));
    }

    // The stamp tells a file somebody changed from the one read, even when
    // size and time were put back as they were.
    void stampTellsAChange()
    {
        QTemporaryDir dir;
        writeEnv(dir.path(), "MyBold=1\r\n");
        RecordingSlots settings;
        const EnvFile::ReadResult result = EnvFile::read(dir.path(), settings);
        QVERIFY(result.stamp.exists && result.stamp.regular);
        QCOMPARE(EnvFile::stamp(dir.path()), result.stamp);
        const QDateTime modified = QFileInfo(EnvFile::path(dir.path())).lastModified();
        writeEnv(dir.path(), "MyBold=2\r\n");
        QFile file(EnvFile::path(dir.path()));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(QFileInfo(file).lastModified(), modified);
        QVERIFY(EnvFile::stamp(dir.path()) != result.stamp);
        QVERIFY(QFile::remove(EnvFile::path(dir.path())));
        QVERIFY(!EnvFile::stamp(dir.path()).exists);
    }

    // Values that would make a line the reader takes apart or refuses are
    // not written; a value just within the bound is.
    void writtenValuesReadBack_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<uint>("character");
        const int longest = int(EnvFile::MaxLineLength - QByteArray("DBPath=").size());
        QTest::newRow("CR in a value") << "a\rb" << int(EnvFile::WriteResult::Status::Unencodable) << 0x0Du;
        QTest::newRow("LF in a value") << "a\nb" << int(EnvFile::WriteResult::Status::Unencodable) << 0x0Au;
        QTest::newRow("a value one character too long")
            << QString(longest + 1, u'表') << int(EnvFile::WriteResult::Status::TooLong) << 0u;
        QTest::newRow("the longest value")
            << QString(longest, u'表') << int(EnvFile::WriteResult::Status::Written) << 0u;
    }

    void writtenValuesReadBack()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(uint, character);
        QTemporaryDir dir;
        writeEnv(dir.path(), "old\r\n");
        RecordingSlots settings;
        settings.setText(EnvSettings::DBPath, path);
        const EnvFile::WriteResult result = EnvFile::write(dir.path(), settings);
        QCOMPARE(int(result.status), status);
        if (result.status != EnvFile::WriteResult::Status::Written) {
            QCOMPARE(result.key, QStringLiteral("DBPath"));
            QCOMPARE(uint(result.character), character);
            QCOMPARE(Files::bytes(EnvFile::path(dir.path())), QByteArray("old\r\n"));
            return;
        }
        RecordingSlots again;
        const EnvFile::ReadResult read = EnvFile::read(dir.path(), again);
        QCOMPARE(read.badLineCount, 0);
        QCOMPARE(again.text(EnvSettings::DBPath), path);
    }

    // Hostile files read and saved through real files, as the window reads
    // and saves them: the guarded read and the durable save keep everything
    // the fuzzer checks on bytes alone.
    void hostileFilesRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("file");
        for (const char *folder : {"envfile", "envfile-long"}) {
            const QDir seeds(QStringLiteral(DRAVOLIN_FUZZ_SEEDS "/") + QLatin1String(folder));
            const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
            QVERIFY2(!names.isEmpty(), qPrintable(seeds.path()));
            for (const QString &name : names)
                QTest::newRow(qPrintable(name)) << Files::bytes(seeds.filePath(name));
        }
        QTest::newRow("UTF-16 with its mark") << QByteArray("\xFF\xFEM\0y\0B\0o\0l\0d\0=\0\x31\0", 18);
        QTest::newRow("empty") << QByteArray();
    }

    void hostileFilesRoundTrip()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        writeEnv(dir.path(), file);
        // The file holds the bytes to read already: first the input, then
        // what the save left there.
        const auto read = [&](const QByteArray &, MemorySlots &settings) {
            return EnvFile::read(dir.path(), settings);
        };
        const auto write = [&](const MemorySlots &settings, QByteArray &saved) {
            const EnvFile::WriteResult result = EnvFile::write(dir.path(), settings);
            saved = Files::bytes(EnvFile::path(dir.path()));
            return result;
        };
        const QString fault = EnvRoundTrip::fault(file, read, write);
        QVERIFY2(fault.isEmpty(), qPrintable(fault.left(2000)));
        QCOMPARE(Files::entries(dir.path()), QStringList{"env.ini"});
    }

#ifdef Q_OS_UNIX
    // A link is followed when it is the user's own or root's, to read and
    // to save: the link stays, its target gets the new content (and is made
    // when missing). Another user's link is neither read nor written through.
    void links_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("targetBefore");
        QTest::addColumn<bool>("followed");
        QTest::newRow("own link") << "self" << true << true;
        QTest::newRow("own link to nothing yet") << "self" << false << true;
        QTest::newRow("root's link") << "root" << true << true;
        QTest::newRow("another user's link") << "other" << true << false;
        QTest::newRow("another user's link to nothing yet") << "other" << false << false;
    }

    void links()
    {
        QFETCH(QString, owner);
        QFETCH(bool, targetBefore);
        QFETCH(bool, followed);
        if (owner != QLatin1String("self") && geteuid() != 0)
            QSKIP("only root can make a link that belongs to another user");
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("theirs.ini"));
        if (targetBefore)
            writeEnv(elsewhere.path(), "DBPath=before\r\n");
        if (targetBefore)
            QVERIFY(QFile::rename(EnvFile::path(elsewhere.path()), target));
        const QByteArray env = native(EnvFile::path(dir.path()));
        QCOMPARE(::symlink(native(target).constData(), env.constData()), 0);
        if (owner == QLatin1String("other"))
            QCOMPARE(::lchown(env.constData(), OtherUser, OtherGroup), 0);

        RecordingSlots settings;
        const EnvFile::ReadResult read = EnvFile::read(dir.path(), settings);
        if (!followed) {
            QCOMPARE(read.status, EnvFile::ReadResult::Status::NotOpened);
            QCOMPARE(code(read.failure), code(Failure::Refusal::UntrustedLink));
        } else {
            QCOMPARE(read.status,
                     targetBefore ? EnvFile::ReadResult::Status::Read : EnvFile::ReadResult::Status::Absent);
            QCOMPARE(settings.text(EnvSettings::DBPath), targetBefore ? QStringLiteral("before") : QString());
        }

        settings.setText(EnvSettings::DBPath, QStringLiteral("after"));
        const EnvFile::WriteResult written = EnvFile::write(dir.path(), settings);
        QCOMPARE(written.status,
                 followed ? EnvFile::WriteResult::Status::Written : EnvFile::WriteResult::Status::NotWritten);
        QVERIFY(QFileInfo(QString::fromLocal8Bit(env)).isSymLink());
        QCOMPARE(QFileInfo(QString::fromLocal8Bit(env)).symLinkTarget(), target);
        if (followed) {
            QVERIFY(Files::bytes(target).contains("\r\nDBPath=after\r\n"));
        } else {
            QCOMPARE(code(written.failure), code(Failure::Refusal::UntrustedLink));
            QCOMPARE(QFile::exists(target), targetBefore);
            if (targetBefore)
                QCOMPARE(Files::bytes(target), QByteArray("DBPath=before\r\n"));
        }
        // Nothing else appears on either side of the link.
        QCOMPARE(Files::entries(dir.path()), QStringList{"env.ini"});
        QCOMPARE(Files::entries(elsewhere.path()),
                 followed || targetBefore ? QStringList{"theirs.ini"} : QStringList());
    }

    // The file a save replaces keeps its owner, group and mode: a save by
    // root leaves another user's file that user's, to save again.
    void ownerAndModeKept_data()
    {
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<int>("mode");
        QTest::newRow("own file, private") << false << 0600;
        QTest::newRow("own file, group may read") << false << 0640;
        QTest::newRow("own file, everybody may write") << false << 0666;
        QTest::newRow("another user's file") << true << 0644;
        QTest::newRow("another user's file, group may write") << true << 0664;
    }

    void ownerAndModeKept()
    {
        QFETCH(bool, otherOwner);
        QFETCH(int, mode);
        if (otherOwner && geteuid() != 0)
            QSKIP("only root may write a file whose owner the user is not, and give it back");
        QTemporaryDir dir;
        writeEnv(dir.path(), "old\r\n");
        const QByteArray env = native(EnvFile::path(dir.path()));
        QCOMPARE(::chmod(env.constData(), mode_t(mode)), 0);
        struct stat before;
        if (otherOwner)
            QCOMPARE(::chown(env.constData(), OtherUser, OtherGroup), 0);
        QCOMPARE(::stat(env.constData(), &before), 0);

        RecordingSlots settings;
        QCOMPARE(EnvFile::write(dir.path(), settings).status, EnvFile::WriteResult::Status::Written);
        struct stat after;
        QCOMPARE(::stat(env.constData(), &after), 0);
        QVERIFY(after.st_ino != before.st_ino); // replaced, not written into
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode & 07777, mode_t(mode));
        QCOMPARE(Files::entries(dir.path()), QStringList{"env.ini"});
    }

    // A save stopped between writing and renaming leaves one file of a name
    // of its own; the next save clears it away.
    void leftoverOfAStoppedSave()
    {
        QTemporaryDir dir;
        writeEnv(dir.path(), "old\r\n");
        QFile stale(dir.filePath(QStringLiteral(".env.ini.saving")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        RecordingSlots settings;
        QCOMPARE(EnvFile::write(dir.path(), settings).status, EnvFile::WriteResult::Status::Written);
        QCOMPARE(Files::entries(dir.path()), QStringList{"env.ini"});
    }
#endif

    void writeFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder named env.ini") << "directory" << code(Failure::system(EISDIR));
#ifdef Q_OS_UNIX
        // By the file's own mode: root, who passes every access check, is
        // refused as well.
        QTest::newRow("read-only env.ini") << "read-only" << code(Failure::Refusal::ReadOnly);
        QTest::newRow("read-only for everybody")
            << "read-only for everybody" << code(Failure::Refusal::ReadOnly);
        // Somebody's pipe or device stays where it is.
        QTest::newRow("a FIFO named env.ini") << "fifo" << code(Failure::Refusal::NotRegular);
        QTest::newRow("a link to a device") << "device" << code(Failure::Refusal::NotRegular);
#endif
    }

    void writeFailures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QByteArray env = QFile::encodeName(EnvFile::path(dir.path()));
        if (failure == QLatin1String("directory")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("env.ini")));
#ifdef Q_OS_UNIX
        } else if (failure == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(env.constData(), 0600), 0);
        } else if (failure == QLatin1String("device")) {
            QCOMPARE(::symlink("/dev/null", env.constData()), 0);
#endif
        } else {
            writeEnv(dir.path(), "old\r\n");
            QFile::Permissions readOnly = QFile::ReadOwner;
            if (failure == QLatin1String("read-only for everybody"))
                readOnly |= QFile::ReadGroup | QFile::ReadOther;
            QVERIFY(QFile::setPermissions(EnvFile::path(dir.path()), readOnly));
        }
        RecordingSlots settings;
        const EnvFile::WriteResult result = EnvFile::write(dir.path(), settings);
        QCOMPARE(result.status, EnvFile::WriteResult::Status::NotWritten);
        QCOMPARE(code(result.failure), kind);
        // The system's words, where the system refused; none where the
        // program itself did (read-only, not a regular file).
        QCOMPARE(result.failure->detail().isEmpty(), result.failure->source() == Failure::Source::Files);
#ifdef Q_OS_UNIX
        struct stat after;
        QCOMPARE(::lstat(env.constData(), &after), 0);
        if (failure == QLatin1String("fifo"))
            QVERIFY(S_ISFIFO(after.st_mode));
        if (failure == QLatin1String("device"))
            QVERIFY(S_ISLNK(after.st_mode));
#endif
        if (failure.startsWith(QLatin1String("read-only")))
            QCOMPARE(Files::bytes(EnvFile::path(dir.path())), QByteArray("old\r\n"));
        QCOMPARE(Files::entries(dir.path()), QStringList{"env.ini"});
    }
};

QTEST_GUILESS_MAIN(EnvFileTest)
#include "tst_envfile.moc"
