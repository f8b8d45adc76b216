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
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kCaption = QStringLiteral("<Dravolin> Configration Window");
const QString kHandOffCaption = QStringLiteral("dummy");
// What every message box of the program is titled, a second start's too.
const QString kProgramTitle = QStringLiteral("Dravolin 設定");
constexpr int kStartTimeoutMs = 20000;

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

private:
    /// A start of the program; without a display to connect to when onDisplay is false.
    std::unique_ptr<Program> start(bool onDisplay = true, Stopping stopping = Stopping::No);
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

std::unique_ptr<Program> TestStartUp::start(bool onDisplay, Stopping stopping)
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
    return std::make_unique<Program>(m_binary, QStringList{}, environment, QString(), stopping);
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

QTEST_GUILESS_MAIN(TestStartUp)

#include "tst_startup.moc"
