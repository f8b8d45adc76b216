// The real program under a real X server: each test copies the binary into
// a program folder of its own (the program folder is the binary's folder),
// starts it there and watches its windows from outside, as the user sees
// them. There is no window manager under Xvfb; the tests play its part
// where one is needed (the close box) and read the X server's own state
// (input focus, stacking order) to see a window brought forward.

#include "Program.h"
#include "XSession.h"
#include "support/LocalPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kCaption = QStringLiteral("<Dravolin> Configration Window");
const QString kHandOffCaption = QStringLiteral("dummy");
// What every message box of the program is titled, a second start's too.
const QString kProgramTitle = QStringLiteral("Dravolin 設定");
constexpr int kStartTimeoutMs = 20000;

// The processes that are this process's children now and still run (not
// waiting to be reaped), with what they run.
QMap<qint64, QString> runningChildren()
{
    QMap<qint64, QString> children;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        if (!isProcess)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields[0] == "Z" || fields[1] != self.toLatin1())
            continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
        children.insert(pid, command.open(QIODevice::ReadOnly)
                                 ? QString::fromLocal8Bit(command.readAll().replace('\0', ' ')).trimmed()
                                 : QString());
    }
    return children;
}

// One of the signal sets the kernel shows for a process ("SigIgn": those it
// ignores, "SigCgt": those it catches), bit n - 1 for signal n.
quint64 signalMask(qint64 pid, const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().toULongLong(nullptr, 16);
    }
    return 0;
}

// Waits until the window is painted and stays so: the server holds more
// than one colour for it (an unpainted window is one colour, or unreadable)
// and two reads in a row agree. By then the program is through its start-up
// and waits for the user.
bool waitUntilPainted(const XSession &x, XSession::WindowId window)
{
    QByteArray before;
    return QTest::qWaitFor(
        [&] {
            const QByteArray now = x.pixels(window);
            bool several = false;
            for (qsizetype i = 4; i + 4 <= now.size() && !several; i += 4)
                several = std::memcmp(now.constData() + i, now.constData(), 4) != 0;
            const bool settled = several && now == before;
            before = now;
            return settled;
        },
        kStartTimeoutMs);
}

} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsItsWindow();
    void closeBoxEndsProgram();
    void secondStartHandsOff_data();
    void secondStartHandsOff();
    void killedCopyDoesNotBlockNextStart();
    void unreachableCopyIsReported();
    void copyEndedMeanwhileIsReplaced();
    void simultaneousStartsGiveOneWindow();
    void handOffGetsThroughWhilePeersIdle();
    void brokenLockIsTakenOverAtOnce_data();
    void brokenLockIsTakenOverAtOnce();
    void noJapaneseFontIsSaid();
    void programFolderThatIsNoTextIsRefused();
    void signalEndsLikeTheCloseBox_data();
    void signalEndsLikeTheCloseBox();
    void startThroughSudoLeavesNothing();

private:
    /// What a start of the program runs in; without a display to connect to
    /// when onDisplay is false.
    QProcessEnvironment environment(bool onDisplay = true) const;
    /// A start of the program; without a display to connect to when onDisplay is false.
    std::unique_ptr<Program> start(bool onDisplay = true, Stopping stopping = Stopping::No,
                                   EndSignals endSignals = EndSignals::Inherited);
    /// The one file of the runtime folder that matches pattern, or empty.
    QString runtimeFile(const QString &pattern) const;
    /// Waits for the program's one window titled title and returns it.

    VirtualDisplay m_display;
    std::unique_ptr<XSession> m_x;
    std::unique_ptr<QTemporaryDir> m_runtimeDir;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_binary;
};

void TestStartUp::initTestCase()
{
    QString error;
    QVERIFY2(m_display.start(QStringLiteral(XVFB_EXECUTABLE), &error), qPrintable(error));
    m_x = std::make_unique<XSession>(m_display.name());
    QVERIFY2(m_x->isOpen(), qPrintable(m_display.name()));
    QVERIFY2(QFileInfo(QStringLiteral(DRAVOLIN_CONFIG_BINARY)).isExecutable(), DRAVOLIN_CONFIG_BINARY);
}

void TestStartUp::init()
{
    // The program keeps its lock and socket in the user's runtime directory;
    // one of each test's own keeps it apart from anything else running, and
    // shows what this test's copies left there.
    m_runtimeDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtimeDir->isValid());
    QVERIFY(
        QFile::setPermissions(m_runtimeDir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // A copy, not a link: the program finds its folder through the file it
    // was started from, and links get resolved on the way.
    m_binary = m_folder->filePath(QStringLiteral("dravolin-config"));
    QVERIFY(QFile::copy(QStringLiteral(DRAVOLIN_CONFIG_BINARY), m_binary));
    QVERIFY(QFileInfo(m_binary).isExecutable());
}

void TestStartUp::cleanup()
{
    m_folder.reset();
    m_runtimeDir.reset();
}

QProcessEnvironment TestStartUp::environment(bool onDisplay) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (onDisplay)
        environment.insert(QStringLiteral("DISPLAY"), m_display.name());
    else
        environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir->path());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // A sanitizer build reports leaks in the exit code; those of system
    // libraries are not the program's and would hide the code it chose.
    QString leakOptions = environment.value(QStringLiteral("LSAN_OPTIONS"));
    if (!leakOptions.isEmpty())
        leakOptions += QLatin1Char(':');
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       leakOptions + QStringLiteral("print_suppressions=0:suppressions=") +
                           QStringLiteral(DRAVOLIN_LSAN_SUPPRESSIONS));
    return environment;
}

std::unique_ptr<Program> TestStartUp::start(bool onDisplay, Stopping stopping, EndSignals endSignals)
{
    return std::make_unique<Program>(m_binary, QStringList{}, environment(onDisplay), QString(), stopping,
                                     endSignals);
}

void TestStartUp::showsItsWindow()
{
    auto program = start();
    QVERIFY(program->started());
    const XSession::WindowId window = program->windowTitled(*m_x, kCaption, kStartTimeoutMs);
    QVERIFY2(window != XSession::NoWindow, "no window with the caption");

    // One window, and it stays: the program waits for the user.
    QVERIFY2(waitUntilPainted(*m_x, window), "the window was never painted");
    QVERIFY(program->running());
    QCOMPARE(m_x->windowsTitled(kCaption), QList<XSession::WindowId>{window});
    QVERIFY(m_x->windowsTitled(kHandOffCaption).isEmpty());
}

void TestStartUp::closeBoxEndsProgram()
{
    auto program = start();
    QVERIFY(program->started());
    const XSession::WindowId window = program->windowTitled(*m_x, kCaption, kStartTimeoutMs);
    QVERIFY(window != XSession::NoWindow);

    QVERIFY2(m_x->clickCloseBox(window), "the window has no close box");
    QTRY_VERIFY_WITH_TIMEOUT(!program->running(), 10000);
    QCOMPARE(program->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->process().exitCode(), 0);
    QVERIFY(!m_x->exists(window));
    // Closing is cancelling: nothing is written.
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("env.ini"))));
}

void TestStartUp::secondStartHandsOff_data()
{
    QTest::addColumn<bool>("onDisplay");
    QTest::newRow("on the display") << true;
    // It asks before it connects to the display: it has nothing to show
    // when the hand-off gets through.
    QTest::newRow("without a display") << false;
}

void TestStartUp::secondStartHandsOff()
{
    QFETCH(bool, onDisplay);
    auto first = start();
    QVERIFY(first->started());
    const XSession::WindowId window = first->windowTitled(*m_x, kCaption, kStartTimeoutMs);
    QVERIFY(window != XSession::NoWindow);

    // Something else covers the window and it does not have the focus, so
    // that being brought forward shows.
    const XSession::WindowId cover = m_x->createWindow(0, 0, 1280, 1024);
    QVERIFY(m_x->isAbove(cover, window));
    QVERIFY(!m_x->focusIsIn(window));

    m_x->watchMapping();
    auto second = start(onDisplay);
    QVERIFY(second->started());
    QTRY_VERIFY_WITH_TIMEOUT(!second->running(), 15000);
    QCOMPARE(second->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->process().exitCode(), 0);

    // The second start showed nothing at all...
    QCOMPARE(m_x->takeMapped(), QList<XSession::WindowId>{});
    QVERIFY(m_x->windowsTitled(kHandOffCaption).isEmpty());
    // ...and the first window came forward and took the focus.
    QTRY_VERIFY_WITH_TIMEOUT(m_x->focusIsIn(window), 10000);
    QVERIFY(m_x->isAbove(window, cover));
    QCOMPARE(m_x->windowsTitled(kCaption), QList<XSession::WindowId>{window});
    QVERIFY(first->running());

    m_x->destroyWindow(cover);
}

void TestStartUp::killedCopyDoesNotBlockNextStart()
{
    {
        auto crashed = start();
        QVERIFY(crashed->started());
        QVERIFY(crashed->windowTitled(*m_x, kCaption, kStartTimeoutMs) != XSession::NoWindow);
        crashed->process().kill(); // SIGKILL: the copy cleans up nothing
        QVERIFY(crashed->process().waitForFinished(5000));
        QCOMPARE(crashed->process().exitStatus(), QProcess::CrashExit);
    }
    // Its lock is still there...
    QVERIFY(!QDir(m_runtimeDir->path()).entryList({QStringLiteral("*.lock")}, QDir::Files).isEmpty());

    // ...and the next start runs all the same, with a window of its own.
    auto next = start();
    QVERIFY(next->started());
    const XSession::WindowId window = next->windowTitled(*m_x, kCaption, kStartTimeoutMs);
    QVERIFY2(window != XSession::NoWindow, "the next start did not open its window");
    QVERIFY2(waitUntilPainted(*m_x, window), "the next start's window was never painted");
    QVERIFY(next->running());

    // And it is the running copy now: a later start hands off to it.
    auto later = start();
    QVERIFY(later->started());
    QTRY_VERIFY_WITH_TIMEOUT(!later->running(), 15000);
    QCOMPARE(later->process().exitCode(), 0);
    QVERIFY(next->running());
}

void TestStartUp::unreachableCopyIsReported()
{
    auto first = start(true, Stopping::Yes);
    QVERIFY(first->started());
    const XSession::WindowId window = first->windowTitled(*m_x, kCaption, kStartTimeoutMs);
    QVERIFY(window != XSession::NoWindow);
    // A copy that has stopped answering: it holds the lock and its window
    // stays, but nothing it owns can be brought forward.
    QCOMPARE(::kill(pid_t(first->pid()), SIGSTOP), 0);

    auto second = start();
    QVERIFY(second->started());
    // After its bounded wait the second start says so in a message box,
    // under the program's title (its window gave up the caption only).
    const XSession::WindowId box = second->windowTitled(*m_x, kProgramTitle, kStartTimeoutMs);
    QVERIFY2(box != XSession::NoWindow, "no message from the second start");
    QVERIFY(second->running());
    // The message is all it shows: its own window never opens.
    QList<XSession::WindowId> shown;
    for (XSession::WindowId each : m_x->topLevelWindows()) {
        if (m_x->processOf(each) == second->pid())
            shown.append(each);
    }
    QCOMPARE(shown, QList<XSession::WindowId>{box});

    QVERIFY(m_x->clickCloseBox(box));
    QTRY_VERIFY_WITH_TIMEOUT(!second->running(), 10000);
    QCOMPARE(second->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->process().exitCode(), 1);

    QCOMPARE(::kill(pid_t(first->pid()), SIGCONT), 0);
    QVERIFY(first->running());
    QVERIFY(m_x->exists(window));
}

// The running copy ends after a start found its lock held and before the
// start reached its socket. The start then runs as the first copy would,
// with its own window, instead of saying after its wait that the running
// copy cannot be reached.
void TestStartUp::copyEndedMeanwhileIsReplaced()
{
    // A copy killed leaves its lock file and socket; the test holds that
    // lock as the copy did, so the next start finds a copy that runs.
    QString lockPath;
    {
        auto ended = start();
        QVERIFY(ended->started());
        QVERIFY(ended->windowTitled(*m_x, kCaption, kStartTimeoutMs) != XSession::NoWindow);
        lockPath = runtimeFile(QStringLiteral("*.lock"));
        QVERIFY(!lockPath.isEmpty());
        ended->process().kill();
        QVERIFY(ended->process().waitForFinished(5000));
    }
    const int held = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(held >= 0);
    auto closeHeld = qScopeGuard([held] { ::close(held); });
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

    // The start opens the lock file to try the lock and closes it when it
    // finds the lock held; the kernel tells that close to a watch on the
    // file. Only then, while the start tries to reach the copy (for up to
    // five seconds), is the copy that held the lock gone.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(lockPath).constData(), IN_CLOSE_WRITE) >= 0);
    auto next = start();
    QVERIFY(next->started());
    QVERIFY2(QTest::qWaitFor(
                 [watch] {
                     alignas(inotify_event) char events[4096];
                     return ::read(watch, events, sizeof events) > 0;
                 },
                 kStartTimeoutMs),
             "the start never tried the lock");
    closeHeld.dismiss();
    ::close(held);

    const XSession::WindowId window = next->windowTitled(*m_x, kCaption, kStartTimeoutMs);
    QVERIFY2(window != XSession::NoWindow, "the start did not open its own window");
    QVERIFY(next->running());
    QCOMPARE(m_x->processOf(window), next->pid());

    // It is the running copy now: a later start hands off to it.
    auto later = start();
    QVERIFY(later->started());
    QTRY_VERIFY_WITH_TIMEOUT(!later->running(), 15000);
    QCOMPARE(later->process().exitCode(), 0);
    QVERIFY(next->running());
}

QString TestStartUp::runtimeFile(const QString &pattern) const
{
    const QStringList found = QDir(m_runtimeDir->path()).entryList({pattern}, QDir::Files | QDir::System);
    return found.size() == 1 ? m_runtimeDir->filePath(found[0]) : QString();
}

void TestStartUp::simultaneousStartsGiveOneWindow()
{
    constexpr int starts = 30;
    m_x->watchMapping();
    std::vector<std::unique_ptr<Program>> programs;
    for (int i = 0; i < starts; ++i)
        programs.push_back(start());
    for (auto &program : programs)
        QVERIFY(program->started());

    // All but one hand off and end, each without a word...
    auto othersEnded = [&] {
        int ended = 0;
        for (auto &program : programs)
            ended += program->running() ? 0 : 1;
        return ended == starts - 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(othersEnded(), 60000);
    Program *running = nullptr;
    for (auto &program : programs) {
        if (program->running()) {
            running = program.get();
            continue;
        }
        QCOMPARE(program->process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->process().exitCode(), 0);
    }
    // ...and the one left shows the one window there is.
    QVERIFY(running);
    const XSession::WindowId window = running->windowTitled(*m_x, kCaption, kStartTimeoutMs);
    QVERIFY(window != XSession::NoWindow);
    QCOMPARE(m_x->windowsTitled(kCaption), QList<XSession::WindowId>{window});
    QCOMPARE(m_x->takeMapped(), QList<XSession::WindowId>{window});
}

void TestStartUp::handOffGetsThroughWhilePeersIdle()
{
    auto first = start();
    QVERIFY(first->started());
    const XSession::WindowId window = first->windowTitled(*m_x, kCaption, kStartTimeoutMs);
    QVERIFY(window != XSession::NoWindow);
    const QString socketPath = runtimeFile(QStringLiteral("*.sock"));
    QVERIFY2(!socketPath.isEmpty(), "no socket in the runtime folder");

    // Eight connections of this user that say nothing and stay. They are
    // ahead of the second start whether the running copy has taken them in
    // yet or they still wait in the socket's queue: the second start
    // connects after them, and the copy takes connections in their order.
    std::vector<std::unique_ptr<LocalPeer>> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(std::make_unique<LocalPeer>(socketPath));
        QVERIFY(idle.back()->connected());
    }

    auto second = start();
    QVERIFY(second->started());
    QTRY_VERIFY_WITH_TIMEOUT(!second->running(), 15000);
    QCOMPARE(second->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->process().exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_x->focusIsIn(window), 10000);
    QVERIFY(m_x->windowsTitled(kHandOffCaption).isEmpty());
    QVERIFY(first->running());
}

void TestStartUp::brokenLockIsTakenOverAtOnce_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\xff\xfe\x00garbage\r\r", 12);
    QTest::newRow("another host's copy") << QByteArray("4242\ndravolin-config\nother-host.example\n");
}

void TestStartUp::brokenLockIsTakenOverAtOnce()
{
    QFETCH(QByteArray, content);
    // The lock's name, from a copy that has ended since.
    QString lockPath;
    {
        auto earlier = start();
        QVERIFY(earlier->started());
        const XSession::WindowId window = earlier->windowTitled(*m_x, kCaption, kStartTimeoutMs);
        QVERIFY(window != XSession::NoWindow);
        lockPath = runtimeFile(QStringLiteral("*.lock"));
        QVERIFY(m_x->clickCloseBox(window));
        QTRY_VERIFY_WITH_TIMEOUT(!earlier->running(), 10000);
    }
    QVERIFY2(!lockPath.isEmpty(), "no lock in the runtime folder");
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(lock.write(content), content.size());
    lock.close();

    // No copy holds it: the next start opens its window, with no message
    // about a copy it cannot reach.
    m_x->watchMapping();
    auto next = start();
    QVERIFY(next->started());
    const XSession::WindowId window = next->windowTitled(*m_x, kCaption, kStartTimeoutMs);
    QVERIFY2(window != XSession::NoWindow, "the next start did not open its window");
    QVERIFY(next->running());
    QCOMPARE(m_x->takeMapped(), QList<XSession::WindowId>{window});
    QVERIFY(m_x->windowsTitled(kHandOffCaption).isEmpty());
}

// A desktop without any Japanese font: every caption would be boxes, and
// nothing said why. One message before the window, readable in any font
// for its English and the package's name, and the same once on the error
// output; then the window opens as usual.
void TestStartUp::noJapaneseFontIsSaid()
{
    QProcessEnvironment latinOnly = environment();
    latinOnly.insert(
        QStringLiteral("FONTCONFIG_FILE"),
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../support/fonts/latin.conf")));
    // The error output into a file of the test's, to be read while the
    // program runs.
    const QString errors = m_runtimeDir->filePath(QStringLiteral("errors.txt"));
    Program program(QStringLiteral("sh"),
                    {QStringLiteral("-c"), QStringLiteral("exec \"$0\" 2>\"$1\""), m_binary, errors},
                    latinOnly);
    QVERIFY(program.started());
    const XSession::WindowId box = program.windowTitled(*m_x, kProgramTitle, kStartTimeoutMs);
    QVERIFY2(box != XSession::NoWindow, "no message about the fonts");
    const auto said = [&] {
        QFile file(errors);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString before = said();
    QCOMPARE(before.count(QStringLiteral("fonts-ipafont-gothic")), 2); // in Japanese and in English
    QVERIFY2(before.contains(QStringLiteral("No font that can show Japanese is installed")),
             qPrintable(before));
    QVERIFY2(before.startsWith(QStringLiteral("dravolin-config: 日本語を表示できるフォントがない")),
             qPrintable(before));

    QVERIFY(m_x->clickCloseBox(box));
    const XSession::WindowId window = program.windowTitled(*m_x, kCaption, kStartTimeoutMs);
    QVERIFY2(window != XSession::NoWindow, "no window after the message");
    // Painted: start-up is through, and had nothing more to say.
    QVERIFY(waitUntilPainted(*m_x, window));
    QCOMPARE(said(), before); // once
    QVERIFY(m_x->clickCloseBox(window));
    QTRY_VERIFY_WITH_TIMEOUT(!program.running(), 10000);
    QCOMPARE(program.process().exitCode(), 0);
}

// A copy in a folder whose name is not UTF-8: the program holds names as
// text, and the text of that name opens another folder. It says so and ends,
// having read nothing and saved nothing anywhere.
void TestStartUp::programFolderThatIsNoTextIsRefused()
{
    // The name's bytes are made by the shell: a QString cannot carry them.
    const QString script = QStringLiteral("folder=\"$0/$(printf 'x\\377')\"; mkdir \"$folder\" && "
                                          "cp \"$1\" \"$folder/\" && exec \"$folder/dravolin-config\"");
    Program program(QStringLiteral("sh"), {QStringLiteral("-c"), script, m_folder->path(), m_binary},
                    environment());
    QVERIFY(program.started());
    const XSession::WindowId box = program.windowTitled(*m_x, kProgramTitle, kStartTimeoutMs);
    QVERIFY2(box != XSession::NoWindow, "no message about the folder");
    QVERIFY(m_x->windowsTitled(kCaption).isEmpty());
    QVERIFY(m_x->clickCloseBox(box));
    QTRY_VERIFY_WITH_TIMEOUT(!program.running(), 10000);
    QCOMPARE(program.process().exitCode(), 1);
    QVERIFY(m_x->windowsTitled(kCaption).isEmpty());
    // Nothing made: beside the binary only the folder, in it only the copy
    // (no env.ini), and no folder of a name with U+FFFD in it. Listed as
    // the system's bytes: Qt's listing leaves out a name it cannot decode.
    const auto entries = [](const QByteArray &path) {
        QList<QByteArray> names;
        if (DIR *dir = ::opendir(path.constData())) {
            while (const dirent *entry = ::readdir(dir))
                if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                    names << QByteArray(entry->d_name);
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const QByteArray top = QFile::encodeName(m_folder->path());
    QCOMPARE(entries(top), (QList<QByteArray>{"dravolin-config", "x\xFF"}));
    QCOMPARE(entries(top + "/x\xFF"), QList<QByteArray>{"dravolin-config"});
}

void TestStartUp::signalEndsLikeTheCloseBox_data()
{
    QTest::addColumn<QList<int>>("sent");
    QTest::addColumn<int>("endedBy");
    QTest::addColumn<bool>("duringMessage"); // sent while start-up's message is open
    QTest::addColumn<bool>("underNohup");    // started with SIGHUP ignored
    QTest::newRow("SIGTERM (kill, a logout)") << QList<int>{SIGTERM} << int(SIGTERM) << false << false;
    QTest::newRow("SIGINT (Ctrl+C in its terminal)") << QList<int>{SIGINT} << int(SIGINT) << false << false;
    QTest::newRow("SIGHUP (its terminal closed)") << QList<int>{SIGHUP} << int(SIGHUP) << false << false;
    // Before the window is up: start-up does not go on to show it.
    QTest::newRow("SIGTERM during start-up's message")
        << QList<int>{SIGTERM} << int(SIGTERM) << true << false;
    // What the program was started to ignore it ignores: the SIGTERM after
    // the SIGHUP is the one that ends it.
    QTest::newRow("SIGHUP under nohup, then SIGTERM")
        << QList<int>{SIGHUP, SIGTERM} << int(SIGTERM) << false << true;
}

// A copy ended by a signal gives up its lock and socket as one closed by
// the user does, so nothing of it is left for the next start to find.
void TestStartUp::signalEndsLikeTheCloseBox()
{
    QFETCH(QList<int>, sent);
    QFETCH(int, endedBy);
    QFETCH(bool, duringMessage);
    QFETCH(bool, underNohup);
    if (duringMessage) {
        // A line that is not taken: start-up says so in a message.
        QFile env(m_folder->filePath(QStringLiteral("env.ini")));
        QVERIFY(env.open(QIODevice::WriteOnly));
        QVERIFY(env.write("MyBold=x\r\n") > 0);
    }
    auto program = start(true, Stopping::No, underNohup ? EndSignals::HangUpIgnored : EndSignals::Default);
    QVERIFY(program->started());
    const XSession::WindowId window =
        program->windowTitled(*m_x, duringMessage ? kProgramTitle : kCaption, kStartTimeoutMs);
    QVERIFY2(window != XSession::NoWindow, "neither the window nor the message appeared");
    QVERIFY(!runtimeFile(QStringLiteral("*.lock")).isEmpty());
    QVERIFY(!runtimeFile(QStringLiteral("*.sock")).isEmpty());

    if (underNohup) {
        // As the kernel tells: SIGHUP still ignored, not caught.
        const quint64 hangUp = quint64(1) << (SIGHUP - 1);
        QCOMPARE(signalMask(program->pid(), "SigIgn") & hangUp, hangUp);
        QCOMPARE(signalMask(program->pid(), "SigCgt") & hangUp, quint64(0));
    }
    for (const int signal : sent)
        QCOMPARE(::kill(pid_t(program->pid()), signal), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!program->running(), 10000);
    // It ended by the signal, as whoever sent it expects to see...
    QCOMPARE(program->process().exitStatus(), QProcess::CrashExit);
    QCOMPARE(program->process().exitCode(), endedBy);
    // ...and left nothing in the runtime folder, nor a window.
    QCOMPARE(QDir(m_runtimeDir->path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
             QStringList());
    QVERIFY(!m_x->exists(window));
    QVERIFY(m_x->windowsTitled(kCaption).isEmpty());
}

// Started by an administrator through sudo, the program runs as root with
// none of a login session's environment: no runtime folder, no session bus,
// only the display and sudo's own variables. It says nothing in English,
// keeps its lock in a folder of its own, and leaves no process behind (the
// system would start a session bus for it that outlives it).
void TestStartUp::startThroughSudoLeavesNothing()
{
    if (::geteuid() != 0)
        QSKIP("a start through sudo runs as root; this test runs as a user");
    QTemporaryDir home; // root's, as sudo sets it
    QTemporaryDir temporary;
    QVERIFY(home.isValid() && temporary.isValid());
    QVERIFY(QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // What sudo passes on: its own variables, the display and the language,
    // none of the caller's session.
    QProcessEnvironment environment;
    const QList<std::pair<QString, QString>> variables = {
        {"PATH", "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"},
        {"HOME", home.path()},
        {"USER", "root"},
        {"LOGNAME", "root"},
        {"SHELL", "/bin/bash"},
        {"TERM", "xterm-256color"},
        {"LANG", "ja_JP.UTF-8"},
        {"DISPLAY", m_display.name()},
        {"SUDO_USER", "hanako"},
        {"SUDO_UID", "1000"},
        {"SUDO_GID", "1000"},
        {"SUDO_COMMAND", m_binary},
        // Where the system's temporary folder is, so that what lands there
        // shows; /tmp itself is every test's and every user's.
        {"TMPDIR", temporary.path()},
    };
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    const QString leakOptions = qEnvironmentVariable("LSAN_OPTIONS");
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       leakOptions + (leakOptions.isEmpty() ? "" : ":") +
                           QStringLiteral("print_suppressions=0:suppressions=" DRAVOLIN_LSAN_SUPPRESSIONS));

    // Whatever the program starts and leaves running becomes this test's
    // child when its own parent ends, where the test sees it.
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const auto noLongerReaping = qScopeGuard([] { ::prctl(PR_SET_CHILD_SUBREAPER, 0); });
    const QMap<qint64, QString> before = runningChildren();
    const QString own = home.filePath(QStringLiteral(".cache/dravolin-config"));
    Program program(m_binary, {}, environment, home.path(), Stopping::No, EndSignals::Inherited,
                    ErrorOutput::Kept);
    QVERIFY(program.started());
    const XSession::WindowId window = program.windowTitled(*m_x, kCaption, kStartTimeoutMs);
    QVERIFY2(window != XSession::NoWindow, "no window with the caption");
    // The lock, in a private folder of the program's own.
    QCOMPARE(QDir(own).entryList({QStringLiteral("*.lock")}, QDir::Files).size(), 1);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(own) & others, QFile::Permissions());

    QVERIFY(m_x->clickCloseBox(window));
    QTRY_VERIFY_WITH_TIMEOUT(!program.running(), 10000);
    // What it left running: each such process, or the topmost of a chain of
    // them, is this test's child now. All are ended before anything else is
    // looked at, those they leave in turn too.
    QMap<qint64, QString> leftRunning;
    for (int round = 0; round < 50; ++round) {
        QMap<qint64, QString> found = runningChildren();
        for (const qint64 pid : before.keys() + leftRunning.keys())
            found.remove(pid);
        if (found.isEmpty())
            break;
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            ::kill(pid_t(it.key()), SIGKILL);
            leftRunning.insert(it.key(), it.value());
        }
        QTest::qWait(20);
    }
    QVERIFY2(leftRunning.isEmpty(), qPrintable(leftRunning.values().join(QStringLiteral("; "))));

    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
    // Not a word, in English or otherwise.
    QCOMPARE(QString::fromLocal8Bit(program.process().readAllStandardError()), QString());
    // Nothing in its folder, nothing in the shared temporary folder, and in
    // root's home nothing but the program's own folder.
    const QDir::Filters everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden;
    QCOMPARE(QDir(own).entryList(everything), QStringList());
    QCOMPARE(QDir(temporary.path()).entryList(everything), QStringList());
    QCOMPARE(QDir(home.path()).entryList(everything), QStringList{QStringLiteral(".cache")});
}

QTEST_GUILESS_MAIN(TestStartUp)

#include "tst_startup.moc"
