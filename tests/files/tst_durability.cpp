// The order a file's durability rests on, in every way one reaches its name
// (a save of env.ini, a create of a schedule file, a publish): its bytes
// written, then synced, then the name given, then the folder synced. A file
// that gets its name before its bytes are on the disk may be found empty
// after a crash, and a name whose folder is not synced may be lost with it;
// neither shows in what a test can read back, so the calls are traced.
//
// The trace: this executable defines the C library's calls that matter here,
// and each records what it did before it returns what the C library's own
// gives. The program's code is linked in statically, so its calls reach
// these definitions without a line of it changed. The open can also refuse
// a nameless file, as a network share's file system does, so that the other
// way to a name (a hidden name of its own, then a rename) is traced as well.

#include "database/ScheduleDatabase.h"
#include "files/NamelessFile.h"
#include "files/NewFile.h"
#include "settings/EnvFile.h"
#include "support/Files.h"
#include "support/MemorySlots.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One call of the trace, by the file or folder it was about.
struct Call {
    enum Kind { Write, Sync, Name } kind;
    dev_t device = 0;
    ino_t inode = 0;
    QByteArray name; // Name: the entry the call made
};

std::atomic<bool> tracing = false;
// Whether the system is to refuse nameless files, as a network share does,
// and how many it refused.
std::atomic<bool> withoutNamelessFiles = false;
std::atomic<int> namelessRefused = 0;
std::mutex traceLock;
std::vector<Call> trace;

template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// A write or a sync of a file or a folder (not of the test's own output).
void recordDescriptor(Call::Kind kind, int descriptor)
{
    struct stat st;
    if (!tracing || ::fstat(descriptor, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return;
    const std::lock_guard lock(traceLock);
    trace.push_back({kind, st.st_dev, st.st_ino, {}});
}

// A name given, to whatever the call gave it to.
void recordName(int result, int folder, const char *name)
{
    struct stat st;
    if (!tracing || result != 0 || ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    const std::lock_guard lock(traceLock);
    trace.push_back({Call::Name, st.st_dev, st.st_ino, name});
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    static const auto real = next<int (*)(const char *, int, ...)>("open");
    int mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, int);
        va_end(arguments);
    }
    if (withoutNamelessFiles && (flags & O_TMPFILE) == O_TMPFILE) {
        ++namelessRefused;
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(path, flags, mode);
}

ssize_t write(int descriptor, const void *bytes, size_t count)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    const ssize_t written = real(descriptor, bytes, count);
    if (written > 0)
        recordDescriptor(Call::Write, descriptor);
    return written;
}

int fsync(int descriptor)
{
    static const auto real = next<int (*)(int)>("fsync");
    const int result = real(descriptor);
    if (result == 0)
        recordDescriptor(Call::Sync, descriptor);
    return result;
}

int fdatasync(int descriptor)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    const int result = real(descriptor);
    if (result == 0)
        recordDescriptor(Call::Sync, descriptor);
    return result;
}

int link(const char *from, const char *to) noexcept
{
    static const auto real = next<int (*)(const char *, const char *)>("link");
    const int result = real(from, to);
    recordName(result, AT_FDCWD, to);
    return result;
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags) noexcept
{
    static const auto real = next<int (*)(int, const char *, int, const char *, int)>("linkat");
    const int result = real(fromFolder, from, toFolder, to, flags);
    recordName(result, toFolder, to);
    return result;
}

int rename(const char *from, const char *to) noexcept
{
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    const int result = real(from, to);
    recordName(result, AT_FDCWD, to);
    return result;
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to) noexcept
{
    static const auto real = next<int (*)(int, const char *, int, const char *)>("renameat");
    const int result = real(fromFolder, from, toFolder, to);
    recordName(result, toFolder, to);
    return result;
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags) noexcept
{
    static const auto real = next<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    const int result = real(fromFolder, from, toFolder, to, flags);
    recordName(result, toFolder, to);
    return result;
}

} // extern "C"

namespace {

// What the trace did to the file at the path and to its folder, in order:
// "write" (once for a run of writes), "sync file", "name" for its own name,
// "name (staging)" for any other, and "sync folder".
QStringList stepsFor(const QString &path)
{
    struct stat file, folder;
    if (::stat(QFile::encodeName(path).constData(), &file) != 0 ||
        ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) != 0)
        return {QStringLiteral("no file")};
    const QByteArray ownName = QFile::encodeName(QFileInfo(path).fileName());
    QStringList steps;
    const std::lock_guard lock(traceLock);
    for (const Call &call : trace) {
        QString step;
        if (call.device == file.st_dev && call.inode == file.st_ino) {
            if (call.kind == Call::Write)
                step = QStringLiteral("write");
            else if (call.kind == Call::Sync)
                step = QStringLiteral("sync file");
            else
                step = call.name.endsWith('/' + ownName) || call.name == ownName
                           ? QStringLiteral("name")
                           : QStringLiteral("name (staging)");
        } else if (call.device == folder.st_dev && call.inode == folder.st_ino && call.kind == Call::Sync) {
            step = QStringLiteral("sync folder");
        }
        if (!step.isEmpty() && !(step == u"write" && !steps.isEmpty() && steps.last() == step))
            steps << step;
    }
    return steps;
}

// Traces the calls made while it lives, on a system with nameless files or
// on one without them.
class Tracing
{
public:
    explicit Tracing(bool nameless = true)
    {
        const std::lock_guard lock(traceLock);
        trace.clear();
        namelessRefused = 0;
        withoutNamelessFiles = !nameless;
        tracing = true;
    }
    ~Tracing()
    {
        tracing = false;
        withoutNamelessFiles = false;
    }
    Tracing(const Tracing &) = delete;
    Tracing &operator=(const Tracing &) = delete;
};

const QStringList published{"write", "sync file", "name", "sync folder"};
const QStringList replaced{"write", "sync file", "name (staging)", "name", "sync folder"};

} // namespace

class DurabilityTest : public QObject
{
    Q_OBJECT

private slots:
    // The trace sees what it is meant to see, so that a step missing below
    // is the program's.
    void theTraceSeesTheCalls()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seen.txt"));
        const QString other = dir.filePath(QStringLiteral("other.txt"));
        {
            const Tracing tracing;
            const int descriptor = ::open(QFile::encodeName(other).constData(), O_WRONLY | O_CREAT, 0600);
            QVERIFY(descriptor >= 0);
            QCOMPARE(::write(descriptor, "a", 1), ssize_t(1));
            QCOMPARE(::write(descriptor, "b", 1), ssize_t(1));
            QCOMPARE(::fsync(descriptor), 0);
            ::close(descriptor);
            QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
            const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
            QVERIFY(folder >= 0);
            QCOMPARE(::fsync(folder), 0);
            ::close(folder);
        }
        QCOMPARE(stepsFor(path).join(u", "), published.join(u", "));
    }

    // Where the system has no nameless files, the file is written and
    // synced under a hidden name of its own, then renamed to its name.
    void orderOfEachWayToAName_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("nameless"); // whether the system makes nameless files
        QTest::addColumn<QStringList>("steps");
        const struct {
            const char *row, *way;
            const QStringList &steps; // with nameless files
        } ways[] = {
            {"a new file published", "publish", published},
            {"a new file over an old one", "replace", replaced},
            {"env.ini saved anew", "save", replaced},
            {"env.ini saved for the first time", "first save", replaced},
            {"a schedule file created", "create", published},
        };
        for (const auto &way : ways) {
            QTest::addRow("%s", way.row) << way.way << true << way.steps;
            QTest::addRow("%s, without nameless files", way.row) << way.way << false << published;
        }
    }

    void orderOfEachWayToAName()
    {
        QFETCH(QString, way);
        QFETCH(bool, nameless);
        QFETCH(QStringList, steps);
        QTemporaryDir dir;
        const QString path = way == u"create" ? dir.filePath(QStringLiteral("予定.mdb"))
                             : way == u"save" || way == u"first save"
                                 ? EnvFile::path(dir.path())
                                 : dir.filePath(QStringLiteral("new.txt"));
        if (way == u"replace" || way == u"save")
            Files::write(path, "old");
        {
            const Tracing tracing(nameless);
            if (way == u"publish" || way == u"replace") {
                NamelessFile file;
                QVERIFY(!file.open(dir.path()));
                QVERIFY(!file.write("new"));
                QVERIFY(!(way == u"publish" ? file.publish(path) : file.replace(path)));
            } else if (way == u"save" || way == u"first save") {
                MemorySlots settings;
                QCOMPARE(int(EnvFile::write(dir.path(), settings).status),
                         int(EnvFile::WriteResult::Status::Written));
            } else {
                QCOMPARE(int(ScheduleDatabase::create(path).failure), int(Jet::Failure::None));
            }
        }
        QCOMPARE(namelessRefused > 0, !nameless);
        QCOMPARE(stepsFor(path).join(u", "), steps.join(u", "));
        QCOMPARE(Files::entries(dir.path()), QStringList{QFileInfo(path).fileName()});
    }
};

QTEST_GUILESS_MAIN(DurabilityTest)
#include "tst_durability.moc"
