// The single-instance guard between real processes: this executable starts
// copies of itself in helper roles (a running copy, a later start, a copy
// that speaks the protocol wrongly) so that lock, socket and hand-off are
// exercised across process boundaries as they are in use.

#include "desktop/SingleInstance.h"
#include "support/LocalPeer.h"
#include "support/RuntimeFolder.h"
#include "support/Stopping.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- helper roles, run in child processes -------------------------------

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The running copy: takes the lock, listens, reports each activation; or
// says why it cannot know whether it is the only copy. The instance has
// asked already, the answer is busy.
int serveAsRunningCopy(SingleInstance &instance, bool busy)
{
    if (busy) {
        say("busy");
        return 3;
    }
    const SingleInstance::GuardError unguarded = instance.guardError();
    if (unguarded.failure != SingleInstance::GuardFailure::None) {
        std::printf("unguarded %d\n", int(unguarded.failure));
        std::fflush(stdout);
    } else {
        say(instance.isListening() ? "ready" : "deaf");
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, [] { say("activated"); });
    // Once the test closes its input, it ends as the program does: its
    // guard goes, socket first, then the lock.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}

int runRunningCopy(const QString &key)
{
    SingleInstance instance(key);
    const bool busy = instance.anotherCopyRuns();
    return serveAsRunningCopy(instance, busy);
}

// A later start: hands off and reports the outcome in its exit code.
int runLaterStart(const QString &key, int waitLimit)
{
    SingleInstance instance(key);
    instance.setWaitLimit(waitLimit);
    if (!instance.anotherCopyRuns()) {
        say("alone");
        return 3;
    }
    const std::optional<SingleInstance::HandOffError> error = instance.handOff();
    if (error)
        std::fprintf(stdout, "failure %d: %s", int(error->failure),
                     error->cause ? error->cause->detail().toUtf8().constData() : "");
    std::fflush(stdout);
    return error ? 1 : 0;
}

// Holds the lock and the socket like a running copy but answers wrongly:
// "close" hangs up after the message, "wrong" answers something else.
int runFakeCopy(const QString &key, const QString &mode)
{
    const SingleInstance names(key);
    QLockFile lock(names.lockFilePath());
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        say("busy");
        return 3;
    }
    const QByteArray path = QFile::encodeName(names.serverName());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        say("deaf");
        return 3;
    }
    say("ready");
    for (;;) {
        const int peer = ::accept(fd, nullptr, nullptr);
        char buffer[256];
        (void)!::read(peer, buffer, sizeof buffer);
        if (mode != QLatin1String("close")) {
            const QByteArray answer("dravolin-config/1 nope\n");
            (void)!::write(peer, answer.constData(), size_t(answer.size()));
        }
        ::close(peer);
    }
}

// ---- the test's side ------------------------------------------------------

// This user's name, as the stand-in for a missing runtime folder is named.
QString userName()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// A helper role in a child process, ended and reaped on destruction so that
// no test leaves a process (or a zombie holding a lock) behind. One the test
// is going to stop leads a process group of its own (support/Stopping.h).
class Child
{
public:
    /// fileSizeLimit: none when negative; 0 stands in for a full disk (no
    /// file can grow), which root meets too.
    explicit Child(const QStringList &arguments,
                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                   int fileSizeLimit = -1, Stopping stopping = Stopping::No)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setProcessEnvironment(environment);
        if (fileSizeLimit >= 0 || stopping == Stopping::Yes) {
            m_process.setChildProcessModifier([fileSizeLimit, stopping] {
                if (stopping == Stopping::Yes)
                    ::setpgid(0, 0);
                if (fileSizeLimit >= 0) {
                    const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                    ::signal(SIGXFSZ, SIG_IGN); // a write fails instead of ending the process
                }
            });
        }
        m_process.start(QCoreApplication::applicationFilePath(), arguments);
    }
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGCONT);
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    /// Waits for the next line the child prints.
    QByteArray nextLine(int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_process.canReadLine() && clock.elapsed() < timeoutMs) {
            if (!m_process.waitForReadyRead(int(timeoutMs - clock.elapsed())))
                break;
        }
        return m_process.readLine().trimmed();
    }

    /// Everything printed so far and within a short while.
    QByteArray drain()
    {
        m_process.waitForReadyRead(200);
        return m_process.readAll();
    }

    QProcess &process() { return m_process; }
    pid_t pid() { return pid_t(m_process.processId()); }

private:
    QProcess m_process;
};

// A later start, a process of its own, hands off to the running copy here:
// it ends with success and the copy hears of it once.
bool laterStartHandsOffOnce(SingleInstance &running, const QString &key)
{
    QSignalSpy activations(&running, &SingleInstance::activationRequested);
    Child later({QStringLiteral("--later-start"), key, QStringLiteral("5000")});
    if (!later.process().waitForStarted())
        return false;
    // The running copy answers from this process's event loop.
    if (!QTest::qWaitFor([&] { return later.process().state() == QProcess::NotRunning; }, 10000))
        return false;
    return later.process().exitStatus() == QProcess::NormalExit && later.process().exitCode() == 0 &&
           activations.count() == 1;
}

// The running copy's activations as printed by it, one line each.
int countActivations(const QByteArray &output)
{
    return int(output.count("activated\n"));
}

// Connects to a socket path with plain system calls, optionally as another
// user, sends the hand-off and tells what came back: 0 the acknowledgement,
// 2 the connection was closed without it, 3 no connection, 4 no answer.
int handOffByHand(const QByteArray &path, uid_t asUser)
{
    if (asUser != ::geteuid() && (::setgid(asUser) != 0 || ::setuid(asUser) != 0))
        return 5;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return 3;
    const QByteArray message = SingleInstance::handOffMessage();
    if (::write(fd, message.constData(), size_t(message.size())) != message.size())
        return 2;
    const QByteArray expected = SingleInstance::acknowledgement();
    QByteArray answer;
    while (answer.size() < expected.size()) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 5000) <= 0)
            return 4;
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return 2;
        answer.append(buffer, int(n));
    }
    return answer == expected ? 0 : 2;
}

// A process that is no child of this one, by a descriptor that can never
// name another process later (the C library's own declarations of these
// lack C linkage on some releases); -1 when it has gone.
int openProcess(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

int signalProcess(int process, int signal)
{
    return int(::syscall(SYS_pidfd_send_signal, process, signal, nullptr, 0));
}

// The shell that started the suite in the background, and a test of the
// suite that stops a copy. The shell leads a process group, starts the test
// in it and returns once the test has stopped its copy, as the command line
// that started `ctest ... &` returns: the group is left without a tie to
// its session, and the kernel's rule for such groups applies to it.
int runSuiteShell(const QString &key, const QString &reports)
{
    if (::setpgid(0, 0) != 0)
        return 2;
    QProcess test;
    test.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    test.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--stopping-test"), key, reports});
    while (!test.canReadLine() && test.waitForReadyRead(10000)) {
    }
    if (test.readLine() != "stopped\n")
        return 1;
    // Gone without ending the test, as a shell leaves its background job.
    ::_exit(0);
}

// Starts a running copy and stops it, as the tests of an unreachable copy
// do, and writes its own process id and the copy's to reports; ends once
// the copy has.
int runStoppingTest(const QString &key, const QString &reports)
{
    // The shell, and the other end of the output, go before it does.
    ::signal(SIGPIPE, SIG_IGN);
    Child running({QStringLiteral("--running-copy"), key}, QProcessEnvironment::systemEnvironment(), -1,
                  Stopping::Yes);
    if (running.nextLine() != "ready")
        return 1;
    // Stopped, not just sent the signal, before the shell goes.
    siginfo_t stopped{};
    if (::kill(running.pid(), SIGSTOP) != 0 ||
        ::waitid(P_PID, id_t(running.pid()), &stopped, WSTOPPED | WNOWAIT) != 0)
        return 1;
    QFile pids(reports + QStringLiteral("/pids"));
    const QByteArray line = QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
                            QByteArray::number(running.pid()) + '\n';
    if (!pids.open(QIODevice::WriteOnly) || pids.write(line) != line.size())
        return 1;
    pids.close();
    say("stopped");
    // Until the copy is ended from outside (the test that reads the reports).
    running.process().waitForFinished(60000);
    return 0;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartRunsAndListens();
    void laterStartHandsOff();
    void runningCopyAnswersEachLaterStart_data();
    void runningCopyAnswersEachLaterStart();
    void programFolderIsTheKey_data();
    void programFolderIsTheKey();
    void lockOfKilledCopyDoesNotBlock();
    void badPeerIsDroppedAndServerGoesOn_data();
    void badPeerIsDroppedAndServerGoesOn();
    void moreThanTheMessageIsAnsweredOnce_data();
    void moreThanTheMessageIsAnsweredOnce();
    void activationTokenTravels_data();
    void activationTokenTravels();
    void onlyThisUserMayHandOff_data();
    void onlyThisUserMayHandOff();
    void unreachableCopyIsReported_data();
    void unreachableCopyIsReported();
    void copyThatEndsMeanwhileIsReplaced_data();
    void copyThatEndsMeanwhileIsReplaced();
    void stoppedCopyOutlivesTheSuitesShell();
    void brokenLockIsTakenOverAtOnce_data();
    void brokenLockIsTakenOverAtOnce();
    void idlePeersDoNotKeepAStartOut_data();
    void idlePeersDoNotKeepAStartOut();
    void guardIsNeverSilentlyOff_data();
    void guardIsNeverSilentlyOff();
    void abstractNameTakenByAnotherUserIsRefused();
    void somethingInTheSocketsPlace_data();
    void somethingInTheSocketsPlace();

private:
    QString programFolder() const { return m_programFolder->path(); }

    QTemporaryDir m_runtimeDir;
    std::unique_ptr<QTemporaryDir> m_programFolder;
};

void TestSingleInstance::initTestCase()
{
    QVERIFY(RuntimeFolder::use(m_runtimeDir));
}

void TestSingleInstance::init()
{
    m_programFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_programFolder->isValid());
}

void TestSingleInstance::cleanup()
{
    m_programFolder.reset();
}

void TestSingleInstance::firstStartRunsAndListens()
{
    {
        SingleInstance first(programFolder());
        QVERIFY(!first.anotherCopyRuns());
        QVERIFY(!first.anotherCopyRuns()); // asking again changes nothing
        QVERIFY(first.isListening());

        // Both live in the private runtime directory.
        QCOMPARE(QFileInfo(first.lockFilePath()).absolutePath(), m_runtimeDir.path());
        QCOMPARE(QFileInfo(first.serverName()).absolutePath(), m_runtimeDir.path());

        // The lock names this process, so a later start can tell a live
        // copy from a dead one.
        QFile lock(first.lockFilePath());
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QCOMPARE(lock.readLine().trimmed().toLongLong(), qint64(QCoreApplication::applicationPid()));

        // The socket admits its owner only.
        struct stat st {
        };
        QCOMPARE(::lstat(QFile::encodeName(first.serverName()).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(st.st_mode & (S_IRWXG | S_IRWXO), mode_t(0));
        QCOMPARE(st.st_uid, ::geteuid());
    }
    // Ending releases the lock: the next start is the running copy again.
    SingleInstance next(programFolder());
    QVERIFY(!next.anotherCopyRuns());
    QVERIFY(next.isListening());
}

void TestSingleInstance::laterStartHandsOff()
{
    SingleInstance running(programFolder());
    QVERIFY(!running.anotherCopyRuns());
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    Child later({QStringLiteral("--later-start"), programFolder(), QStringLiteral("5000")});
    QVERIFY(later.process().waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(later.process().state(), QProcess::NotRunning, 10000);
    QCOMPARE(later.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.process().exitCode(), 0);
    QCOMPARE(later.process().readAll(), QByteArray()); // no failure described
    QCOMPARE(activations.count(), 1);
}

void TestSingleInstance::runningCopyAnswersEachLaterStart_data()
{
    QTest::addColumn<QString>("role");
    QTest::newRow("asked with the application object there") << QStringLiteral("--running-copy");
    // As the program asks, so that a second start builds nothing: the
    // socket is watched once the application's event loop runs.
    QTest::newRow("asked before the application object") << QStringLiteral("--running-copy-before-app");
}

void TestSingleInstance::runningCopyAnswersEachLaterStart()
{
    QFETCH(QString, role);
    Child running({role, programFolder()});
    QCOMPARE(running.nextLine(), QByteArray("ready"));

    for (int start = 1; start <= 3; ++start) {
        SingleInstance later(programFolder());
        QVERIFY(later.anotherCopyRuns());
        const std::optional<SingleInstance::HandOffError> error = later.handOff();
        QVERIFY2(!error, error && error->cause ? qPrintable(error->cause->detail()) : "");
        // The acknowledgement follows the activation, so its line is there.
        QCOMPARE(running.nextLine(), QByteArray("activated"));
    }
    QCOMPARE(countActivations(running.drain()), 0);
    QCOMPARE(running.process().state(), QProcess::Running);
}

void TestSingleInstance::programFolderIsTheKey_data()
{
    QTest::addColumn<QString>("runningKey");
    QTest::addColumn<QString>("madeMeanwhile"); // a folder made after the running copy started
    QTest::addColumn<QString>("otherKey");
    QTest::addColumn<bool>("sameCopy");

    // Keys are relative to a base folder; "@" stands for the program folder in it.
    QTest::newRow("same folder") << "@"
                                 << ""
                                 << "@" << true;
    QTest::newRow("same folder, trailing slash") << "@"
                                                 << ""
                                                 << "@/" << true;
    QTest::newRow("same folder, by a detour") << "@"
                                              << ""
                                              << "@/sub/.." << true;
    QTest::newRow("same folder, through a link") << "@"
                                                 << ""
                                                 << "link" << true;
    QTest::newRow("subfolder") << "@"
                               << ""
                               << "@/sub" << false;
    QTest::newRow("sibling folder") << "@"
                                    << ""
                                    << "sibling" << false;
    // The user's settings folder, which the first save makes, named by the
    // two copies through different roads.
    QTest::newRow("not made yet, through a link") << "link/new"
                                                  << ""
                                                  << "@/new" << true;
    QTest::newRow("made meanwhile, through a link") << "link/new"
                                                    << "@/new"
                                                    << "@/new" << true;
    QTest::newRow("made meanwhile, the other way round") << "@/new"
                                                         << "@/new"
                                                         << "link/new/" << true;
    QTest::newRow("not made yet, another folder") << "link/new"
                                                  << ""
                                                  << "@/other" << false;
}

void TestSingleInstance::programFolderIsTheKey()
{
    QFETCH(QString, runningKey);
    QFETCH(QString, madeMeanwhile);
    QFETCH(QString, otherKey);
    QFETCH(bool, sameCopy);

    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("install"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
    QVERIFY(QDir().mkpath(base.filePath(QStringLiteral("sibling"))));
    QVERIFY(QFile::link(folder, base.filePath(QStringLiteral("link"))));
    const auto path = [&](const QString &key) {
        return key.startsWith(QLatin1Char('@')) ? folder + key.mid(1) : base.filePath(key);
    };

    SingleInstance running(path(runningKey));
    QVERIFY(!running.anotherCopyRuns());
    if (!madeMeanwhile.isEmpty())
        QVERIFY(QDir().mkpath(path(madeMeanwhile)));
    SingleInstance other(path(otherKey));
    QCOMPARE(other.anotherCopyRuns(), sameCopy);
    QCOMPARE(other.isListening(), !sameCopy);
    QCOMPARE(other.lockFilePath() == running.lockFilePath(), sameCopy);
}

void TestSingleInstance::lockOfKilledCopyDoesNotBlock()
{
    QString lockPath;
    QString socketPath;
    {
        Child crashed({QStringLiteral("--running-copy"), programFolder()});
        QCOMPARE(crashed.nextLine(), QByteArray("ready"));
        const SingleInstance names(programFolder());
        lockPath = names.lockFilePath();
        socketPath = names.serverName();
        crashed.process().kill(); // SIGKILL: nothing gets cleaned up
        QVERIFY(crashed.process().waitForFinished(5000));
        QCOMPARE(crashed.process().exitStatus(), QProcess::CrashExit);
    }
    // What the dead copy left behind is still there...
    QVERIFY(QFileInfo::exists(lockPath));
    QVERIFY(QFileInfo::exists(socketPath));

    // ...and the next start takes both over.
    SingleInstance next(programFolder());
    QVERIFY(!next.anotherCopyRuns());
    QVERIFY(next.isListening());
    QVERIFY(laterStartHandsOffOnce(next, programFolder()));
}

void TestSingleInstance::badPeerIsDroppedAndServerGoesOn_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("hangUp");

    const QByteArray message = SingleInstance::handOffMessage();
    QTest::newRow("garbage") << QByteArray("\x00\xff\r\nGET / HTTP/1.1\r\n", 19) << false;
    QTest::newRow("other keystrokes") << QByteArray("dravolin-config/1 keys:% X\n") << false;
    QTest::newRow("other version") << QByteArray(message).replace("/1 ", "/2 ") << false;
    QTest::newRow("token with a blank in it")
        << QByteArray(message).replace("\n", " activation:abc def\n") << false;
    QTest::newRow("token field without a token")
        << QByteArray(message).replace("\n", " activation:\n") << false;
    QTest::newRow("token longer than any compositor's")
        << QByteArray(message).replace("\n", " activation:" + QByteArray(300, 'x') + "\n") << false;
    QTest::newRow("token with a control character") << QByteArray(message).replace("\n", " activation:ab\x01"
                                                                                         "cd\n")
                                                    << false;
    QTest::newRow("message cut short, then silence") << message.left(message.size() - 1) << false;
    QTest::newRow("message cut short, then hang-up") << message.left(message.size() - 1) << true;
    QTest::newRow("nothing, then silence") << QByteArray() << false;
    QTest::newRow("nothing, then hang-up") << QByteArray() << true;
}

void TestSingleInstance::badPeerIsDroppedAndServerGoesOn()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, hangUp);

    SingleInstance running(programFolder());
    running.setWaitLimit(500); // a silent peer is dropped after this
    QVERIFY(!running.anotherCopyRuns());
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    LocalPeer peer(running.serverName());
    QVERIFY(peer.connected());
    QVERIFY(peer.send(sent));
    if (hangUp) {
        peer.hangUp();
    } else {
        // The running copy ends the conversation, not the peer: it is done
        // with what the peer sent, and asked for nothing.
        QCOMPARE(peer.readToEnd(), QByteArray()); // nothing acknowledged
        QVERIFY(peer.closed());
        QCOMPARE(activations.count(), 0);
    }

    // A proper hand-off still gets through, and it is the one activation:
    // the running copy reads on this thread, and what the bad peer sent (and
    // its hang-up) was there to read before the later start, a process of
    // its own, could connect, so an activation for it would be counted too.
    Child later({QStringLiteral("--later-start"), programFolder(), QStringLiteral("5000")});
    QVERIFY(later.process().waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(later.process().state(), QProcess::NotRunning, 10000);
    QCOMPARE(later.process().exitCode(), 0);
    QCOMPARE(activations.count(), 1);
}

// The compositor's activation token travels with the hand-off, as sent,
// to the window that is to come forward.
void TestSingleInstance::activationTokenTravels_data()
{
    QTest::addColumn<QByteArray>("token");
    QTest::newRow("none") << QByteArray();
    QTest::newRow("hex, as wlroots gives") << QByteArray("4f1c2a9e8b7d6c5e4f3a2b1c0d9e8f7a");
    QTest::newRow("with punctuation") << QByteArray("kwin-1234_5678:9/abc=");
}

void TestSingleInstance::activationTokenTravels()
{
    QFETCH(QByteArray, token);
    SingleInstance running(programFolder());
    QVERIFY(!running.anotherCopyRuns());
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    LocalPeer peer(running.serverName());
    QVERIFY(peer.connected());
    QVERIFY(peer.send(SingleInstance::handOffMessage(token)));
    QCOMPARE(peer.readToEnd(), SingleInstance::acknowledgement());
    QCOMPARE(activations.count(), 1);
    QCOMPARE(activations.first().first().toByteArray(), token);
}

void TestSingleInstance::moreThanTheMessageIsAnsweredOnce_data()
{
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("the message again") << SingleInstance::handOffMessage();
    QTest::newRow("garbage") << QByteArray("\x00\xff\r\ngarbage", 11);
}

// What follows the message in the same breath is neither read nor acted on:
// one activation, one answer, and the conversation ends.
void TestSingleInstance::moreThanTheMessageIsAnsweredOnce()
{
    QFETCH(QByteArray, after);
    SingleInstance running(programFolder());
    QVERIFY(!running.anotherCopyRuns());
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    LocalPeer peer(running.serverName());
    QVERIFY(peer.connected());
    QVERIFY(peer.send(SingleInstance::handOffMessage() + after));
    QCOMPARE(peer.readToEnd(), SingleInstance::acknowledgement());
    // Closed by the running copy: it is done with all the peer sent.
    QVERIFY(peer.closed());
    QCOMPARE(activations.count(), 1);
    QVERIFY(running.isListening());
}

void TestSingleInstance::onlyThisUserMayHandOff_data()
{
    QTest::addColumn<bool>("otherUser");
    QTest::addColumn<int>("outcome"); // as handOffByHand() tells it
    QTest::addColumn<int>("activated");

    QTest::newRow("this user") << false << 0 << 1;
    QTest::newRow("another user") << true << 2 << 0;
}

void TestSingleInstance::onlyThisUserMayHandOff()
{
    QFETCH(bool, otherUser);
    QFETCH(int, outcome);
    QFETCH(int, activated);

    constexpr uid_t nobody = 65534;
    // Getting a peer of another user past the socket's permissions needs
    // root, and root is also the one the permissions would not stop.
    if (otherUser && ::geteuid() != 0)
        QSKIP("needs root to connect as another user");

    SingleInstance running(programFolder());
    QVERIFY(!running.anotherCopyRuns());
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    const QByteArray runtimeDir = QFile::encodeName(m_runtimeDir.path());
    const QByteArray socketPath = QFile::encodeName(running.serverName());
    // Put back whatever happens: with the directory open, later tests would
    // be sent elsewhere.
    const auto restore = qScopeGuard([&] {
        ::chmod(runtimeDir.constData(), 0700);
        ::chmod(socketPath.constData(), 0700);
    });
    if (otherUser) {
        // Open the way on purpose, as a careless setup might: only the
        // credential check stands between the stranger and the window.
        QCOMPARE(::chmod(runtimeDir.constData(), 0711), 0);
        QCOMPARE(::chmod(socketPath.constData(), 0777), 0);
    }
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(handOffByHand(socketPath, otherUser ? nobody : ::geteuid()));
    QVERIFY(child > 0);
    int status = -1;
    bool reaped = false;
    // The condition is evaluated more than once; waitpid() reaps only once.
    QTRY_VERIFY_WITH_TIMEOUT(reaped || (reaped = ::waitpid(child, &status, WNOHANG) == child), 10000);

    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), outcome);
    QCOMPARE(activations.count(), activated);
    QVERIFY(running.isListening());
}

void TestSingleInstance::unreachableCopyIsReported_data()
{
    QTest::addColumn<QString>("copy");
    QTest::addColumn<SingleInstance::Failure>("failure");

    // "lock only": a copy holds the lock but does not listen;
    // "frozen": a running copy that has stopped;
    // "close" and "wrong": a copy that hangs up or answers something else.
    QTest::newRow("lock held, nobody listens")
        << QStringLiteral("lock only") << SingleInstance::Failure::NotConnected;
    QTest::newRow("running copy frozen") << QStringLiteral("frozen") << SingleInstance::Failure::NoAnswer;
    QTest::newRow("hangs up without answer") << QStringLiteral("close") << SingleInstance::Failure::NoAnswer;
    QTest::newRow("answers something else")
        << QStringLiteral("wrong") << SingleInstance::Failure::UnexpectedAnswer;
}

void TestSingleInstance::unreachableCopyIsReported()
{
    QFETCH(QString, copy);
    QFETCH(SingleInstance::Failure, failure);

    const SingleInstance names(programFolder());
    QLockFile lockOnly(names.lockFilePath());
    std::unique_ptr<Child> child;
    if (copy == QLatin1String("lock only")) {
        QVERIFY(lockOnly.tryLock(0));
    } else if (copy == QLatin1String("frozen")) {
        child = std::make_unique<Child>(QStringList{QStringLiteral("--running-copy"), programFolder()},
                                        QProcessEnvironment::systemEnvironment(), -1, Stopping::Yes);
        QCOMPARE(child->nextLine(), QByteArray("ready"));
        QCOMPARE(::kill(child->pid(), SIGSTOP), 0);
    } else {
        child = std::make_unique<Child>(QStringList{QStringLiteral("--fake-copy"), programFolder(), copy});
        QCOMPARE(child->nextLine(), QByteArray("ready"));
    }

    SingleInstance later(programFolder());
    constexpr int limit = 1500;
    later.setWaitLimit(limit);
    QVERIFY(later.anotherCopyRuns());
    QElapsedTimer clock;
    clock.start();
    const std::optional<SingleInstance::HandOffError> error = later.handOff();
    QVERIFY(error);
    // The wait is bounded: a stuck copy must not keep the later start
    // forever. It ends by the limit, give or take what a busy machine adds;
    // the margin is for that, and a wait that is not bounded never ends.
    QVERIFY2(clock.elapsed() < limit + 30000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(error->failure, failure);
    // The system's code comes with every failure it has one for.
    QCOMPARE(!error->cause, copy == QLatin1String("wrong"));
}

// The running copy ends after a later start found its lock held and before
// that start reached its socket (the user closed the window and started
// the program again at once). The later start takes its place at once,
// rather than wait out its limit and report a copy that no longer runs,
// and the next start hands off to it.
void TestSingleInstance::copyThatEndsMeanwhileIsReplaced_data()
{
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("end");
    // "lock only": the lock is held here and let go; "running": a real
    // copy that ends as the program does, or is killed, leaving its socket
    // behind.
    QTest::newRow("lock let go, never listened") << QStringLiteral("lock only") << QString();
    QTest::newRow("copy ended") << QStringLiteral("running") << QStringLiteral("end");
    QTest::newRow("copy killed") << QStringLiteral("running") << QStringLiteral("kill");
}

void TestSingleInstance::copyThatEndsMeanwhileIsReplaced()
{
    QFETCH(QString, copy);
    QFETCH(QString, end);

    const SingleInstance names(programFolder());
    QLockFile lockOnly(names.lockFilePath());
    std::unique_ptr<Child> child;
    if (copy == QLatin1String("lock only")) {
        QVERIFY(lockOnly.tryLock(0));
    } else {
        child = std::make_unique<Child>(QStringList{QStringLiteral("--running-copy"), programFolder()});
        QCOMPARE(child->nextLine(), QByteArray("ready"));
    }

    // A limit far beyond anything the replacement takes, so that waiting it
    // out is told apart from taking the place at once on any machine.
    SingleInstance later(programFolder());
    constexpr int limit = 120000;
    later.setWaitLimit(limit);
    QVERIFY(later.anotherCopyRuns());

    if (!child) {
        lockOnly.unlock();
    } else {
        if (end == QLatin1String("kill"))
            child->process().kill(); // SIGKILL: its socket stays behind
        else
            child->process().closeWriteChannel();
        QVERIFY(child->process().waitForFinished(5000));
        QCOMPARE(child->process().exitStatus(),
                 end == QLatin1String("kill") ? QProcess::CrashExit : QProcess::NormalExit);
    }

    QElapsedTimer clock;
    clock.start();
    const std::optional<SingleInstance::HandOffError> error = later.handOff();
    QVERIFY(error);
    QCOMPARE(error->failure, SingleInstance::Failure::NoRunningCopy);
    QVERIFY2(clock.elapsed() < limit / 2, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!later.anotherCopyRuns());
    QVERIFY(later.isListening());
    QCOMPARE(later.guardError().failure, SingleInstance::GuardFailure::None);
    QVERIFY(laterStartHandsOffOnce(later, programFolder()));
}

// When the shell that started the suite in the background returns while a
// test has a copy stopped, the copy stays as the test left it: still the
// running copy, and it takes the hand-off once woken. Left in the suite's
// process group, it would end of the SIGHUP the kernel sends such a group.
void TestSingleInstance::stoppedCopyOutlivesTheSuitesShell()
{
    QTemporaryDir reports;
    QVERIFY(reports.isValid());
    Child shell({QStringLiteral("--suite-shell"), programFolder(), reports.path()});
    QVERIFY(shell.process().waitForFinished(20000));
    QCOMPARE(shell.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(shell.process().exitCode(), 0);

    // The stopping test and its copy are no children of this process.
    QFile pids(reports.filePath(QStringLiteral("pids")));
    QVERIFY(pids.open(QIODevice::ReadOnly));
    const QList<QByteArray> ids = pids.readAll().trimmed().split(' ');
    QCOMPARE(ids.size(), 2);
    const int test = openProcess(pid_t(ids[0].toInt()));
    const int copy = openProcess(pid_t(ids[1].toInt()));
    const auto end = qScopeGuard([test, copy] {
        for (int process : {copy, test}) {
            if (process < 0)
                continue;
            signalProcess(process, SIGCONT);
            signalProcess(process, SIGKILL);
            ::close(process);
        }
    });
    QVERIFY2(test >= 0, "the stopping test has ended");
    QVERIFY2(copy >= 0, "the stopped copy has ended");

    SingleInstance later(programFolder());
    QVERIFY(later.anotherCopyRuns());
    QCOMPARE(signalProcess(copy, SIGCONT), 0);
    const std::optional<SingleInstance::HandOffError> error = later.handOff();
    QVERIFY2(!error, error && error->cause ? qPrintable(error->cause->detail()) : "");
}

void TestSingleInstance::brokenLockIsTakenOverAtOnce_data()
{
    QTest::addColumn<QByteArray>("content");
    // "@self" stands for a lock naming this very process, alive on this host:
    // what a copy in another program folder, given the same process id after
    // a restart, would look like.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\x00\xff\xfe\r\n\n\n", 7);
    QTest::newRow("another host's copy") << QByteArray("12345\ndravolin-config\nother-host.example\n");
    QTest::newRow("a live process of this host") << QByteArray("@self");
}

void TestSingleInstance::brokenLockIsTakenOverAtOnce()
{
    QFETCH(QByteArray, content);
    if (content == "@self") {
        content = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                  QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() +
                  '\n';
    }
    const SingleInstance names(programFolder());
    QFile lock(names.lockFilePath());
    QVERIFY(lock.open(QIODevice::WriteOnly));
    QCOMPARE(lock.write(content), content.size());
    lock.close();

    // No copy holds the lock: the next start is the running copy, without
    // waiting for an answer that cannot come...
    SingleInstance next(programFolder());
    QVERIFY(!next.anotherCopyRuns());
    QVERIFY(next.isListening());
    QCOMPARE(int(next.guardError().failure), int(SingleInstance::GuardFailure::None));
    // ...and a later start hands off to it.
    QVERIFY(laterStartHandsOffOnce(next, programFolder()));
}

void TestSingleInstance::idlePeersDoNotKeepAStartOut_data()
{
    QTest::addColumn<int>("idle");
    QTest::newRow("eight") << 8;
    QTest::newRow("more than the running copy keeps") << 100;
}

void TestSingleInstance::idlePeersDoNotKeepAStartOut()
{
    QFETCH(int, idle);
    SingleInstance running(programFolder());
    running.setWaitLimit(60000); // the idle peers are not dropped for their silence meanwhile
    QVERIFY(!running.anotherCopyRuns());
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    // Each peer connects once the socket's queue has room for it: the
    // running copy (on this thread) takes the ones before it in while the
    // event loop runs, and a connect to a full queue fails at once.
    std::vector<std::unique_ptr<LocalPeer>> peers;
    for (int i = 0; i < idle; ++i) {
        QVERIFY(QTest::qWaitFor(
            [&] {
                peers.push_back(std::make_unique<LocalPeer>(running.serverName()));
                if (peers.back()->connected())
                    return true;
                peers.pop_back();
                return false;
            },
            30000));
    }

    Child later({QStringLiteral("--later-start"), programFolder(), QStringLiteral("5000")});
    QVERIFY(later.process().waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(later.process().state(), QProcess::NotRunning, 10000);
    QCOMPARE(later.drain(), QByteArray()); // no failure described
    QCOMPARE(later.process().exitCode(), 0);
    QCOMPARE(activations.count(), 1);
}

void TestSingleInstance::guardIsNeverSilentlyOff_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("asRoot");   // the row needs root to make another user's folder
    QTest::addColumn<int>("unguarded"); // the guard failure the running copy reports, or 0

    using GF = SingleInstance::GuardFailure;
    // Neither the runtime folder nor its usual stand-in under /tmp can be
    // used; a folder of the program's own in the cache folder keeps the guard on.
    QTest::newRow("no runtime folder, its stand-in made by another user") << "foreign stand-in" << true << 0;
    QTest::newRow("runtime folder and its stand-in both of another user") << "foreign runtime" << true << 0;
    // The runtime folder is usable, but not as before.
    QTest::newRow("runtime folder full") << "full" << false << 0;
    QTest::newRow("runtime folder too deep for a socket path") << "deep runtime" << false << 0;
    // Nothing to be had: the copy runs, and knows it runs unguarded.
    QTest::newRow("no private folder anywhere") << "nowhere" << false << int(GF::NoPrivateFolder);
    QTest::newRow("lock file cannot be made") << "lock is a folder" << false << int(GF::LockNotMade);
}

void TestSingleInstance::guardIsNeverSilentlyOff()
{
    QFETCH(QString, place);
    QFETCH(bool, asRoot);
    QFETCH(int, unguarded);
    constexpr uid_t nobody = 65534;
    if (asRoot && ::geteuid() != 0)
        QSKIP("a folder owned by another user can only be made by root");

    QTemporaryDir base;
    QVERIFY(base.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString cache = base.filePath(QStringLiteral("cache"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    const QString runtime = base.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkdir(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Where the stand-in for a missing runtime folder goes.
    environment.insert(QStringLiteral("TMPDIR"), base.path());
    const QString standIn = base.filePath(QStringLiteral("runtime-") + userName());
    int fileSizeLimit = -1;

    if (place.startsWith(QLatin1String("foreign"))) {
        if (place == QLatin1String("foreign stand-in"))
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            QCOMPARE(::chown(QFile::encodeName(runtime).constData(), nobody, nobody), 0);
        QVERIFY(QDir().mkdir(standIn));
        QCOMPARE(::chmod(QFile::encodeName(standIn).constData(), 0700), 0);
        QCOMPARE(::chown(QFile::encodeName(standIn).constData(), nobody, nobody), 0);
    } else if (place == QLatin1String("full")) {
        fileSizeLimit = 0;
    } else if (place == QLatin1String("deep runtime")) {
        const QString deep = runtime + QLatin1Char('/') + QString(120, u'd');
        QVERIFY(QDir().mkdir(deep));
        QVERIFY(QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), deep);
    } else if (place == QLatin1String("nowhere")) {
        // A file where each folder should be (the runtime folder, its
        // stand-in, the cache folder): root is refused that too.
        const QString file = base.filePath(QStringLiteral("a file"));
        for (const QString &each : {file, standIn}) {
            QFile made(each);
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), file);
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), file);
    } else if (place == QLatin1String("lock is a folder")) {
        // The name the lock file would take, computed in this process's
        // environment made like the children's.
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        const QString lockPath = SingleInstance(programFolder()).lockFilePath();
        qputenv("XDG_RUNTIME_DIR", saved);
        QVERIFY(lockPath.startsWith(runtime));
        QVERIFY(QDir().mkdir(lockPath));
    }

    Child running({QStringLiteral("--running-copy"), programFolder()}, environment, fileSizeLimit);
    if (unguarded != 0) {
        QCOMPARE(running.nextLine(), QByteArray("unguarded ") + QByteArray::number(unguarded));
        return;
    }
    QCOMPARE(running.nextLine(), QByteArray("ready"));
    Child later({QStringLiteral("--later-start"), programFolder(), QStringLiteral("5000")}, environment,
                fileSizeLimit);
    QVERIFY(later.process().waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(later.process().state(), QProcess::NotRunning, 10000);
    QCOMPARE(later.drain(), QByteArray());
    QCOMPARE(later.process().exitCode(), 0);
    QCOMPARE(running.nextLine(), QByteArray("activated"));
}

void TestSingleInstance::abstractNameTakenByAnotherUserIsRefused()
{
    if (::geteuid() != 0)
        QSKIP("a listener of another user can only be started by root");
    constexpr uid_t nobody = 65534;
    QTemporaryDir base;
    const QString deep = base.filePath(QString(120, u'd'));
    QVERIFY(QDir().mkdir(deep));
    QVERIFY(QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
    const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", saved); });

    const SingleInstance names(programFolder());
    QVERIFY(names.usesAbstractName());
    // Another user takes the name first and answers whatever it is sent as
    // if it were the running copy.
    // Everything the child needs is made before the fork.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(names.serverName());
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const QByteArray answer = SingleInstance::acknowledgement();
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t squatter = ::fork();
    if (squatter == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0 ||
            ::bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(fd, 8) != 0)
            ::_exit(5);
        (void)!::write(ready[1], "r", 1);
        for (;;) {
            const int peer = ::accept(fd, nullptr, nullptr);
            char buffer[256];
            (void)!::read(peer, buffer, sizeof buffer);
            (void)!::write(peer, answer.constData(), size_t(answer.size()));
            ::close(peer);
        }
    }
    ::close(ready[1]); // a child that fails ends the wait below
    QVERIFY(squatter > 0);
    const auto end = qScopeGuard([squatter] {
        ::kill(squatter, SIGKILL);
        ::waitpid(squatter, nullptr, 0);
    });
    char byte = 0;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    ::close(ready[0]);

    // A later start (the lock is held here, nobody of this user listens)
    // does not take the stranger's answer for the running copy's.
    QLockFile lock(names.lockFilePath());
    QVERIFY(lock.tryLock(0));
    SingleInstance later(programFolder());
    later.setWaitLimit(1500);
    QVERIFY(later.anotherCopyRuns());
    const std::optional<SingleInstance::HandOffError> error = later.handOff();
    QVERIFY(error);
    QCOMPARE(error->failure, SingleInstance::Failure::AnotherUsers);
    QCOMPARE(error->socket, names.serverName());
    // Another user's socket, as the system would refuse it.
    QVERIFY(error->cause && error->cause->is(EACCES));

    // The copy that runs meanwhile cannot listen under that name, and
    // knows it from the start, to tell the user.
    lock.unlock();
    SingleInstance running(programFolder());
    QVERIFY(!running.anotherCopyRuns());
    QVERIFY(!running.isListening());
    const SingleInstance::GuardError guard = running.guardError();
    QCOMPARE(guard.failure, SingleInstance::GuardFailure::NotListening);
    QCOMPARE(guard.folder, QLatin1Char('@') + names.serverName());
    QVERIFY(guard.cause && guard.cause->is(EADDRINUSE));
}

void TestSingleInstance::somethingInTheSocketsPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a file") << "file";
}

// What is no socket where the socket goes is somebody's, and stays: the
// running copy says at start that later starts will not reach it, and a
// later start says at once what is in the way, instead of waiting and then
// blaming a window that does not answer.
void TestSingleInstance::somethingInTheSocketsPlace()
{
    QFETCH(QString, kind);
    const SingleInstance names(programFolder());
    QVERIFY(!names.usesAbstractName());
    const QString socket = names.serverName();
    if (kind == u"folder") {
        QVERIFY(QDir().mkdir(socket));
    } else {
        QFile file(socket);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const auto remove = qScopeGuard([&] {
        QDir().rmdir(socket);
        QFile::remove(socket);
    });

    SingleInstance running(programFolder());
    QVERIFY(!running.anotherCopyRuns());
    QVERIFY(!running.isListening());
    const SingleInstance::GuardError guard = running.guardError();
    QCOMPARE(guard.failure, SingleInstance::GuardFailure::NotListening);
    QCOMPARE(guard.folder, socket);
    QVERIFY(guard.cause && guard.cause->is(EADDRINUSE));
    QCOMPARE(QFileInfo(socket).isDir(), kind == u"folder");
    QVERIFY(QFileInfo::exists(socket));

    // A limit far beyond anything the answer takes, so that waiting it out
    // is told apart from telling at once on any machine.
    SingleInstance later(programFolder());
    constexpr int limit = 120000;
    later.setWaitLimit(limit);
    QVERIFY(later.anotherCopyRuns());
    QElapsedTimer clock;
    clock.start();
    const std::optional<SingleInstance::HandOffError> error = later.handOff();
    QVERIFY(error);
    QCOMPARE(error->failure, SingleInstance::Failure::InTheWay);
    QCOMPARE(error->socket, socket);
    QVERIFY(error->cause && error->cause->is(ENOTSOCK));
    // Told at once, not after the wait for a copy that might answer.
    QVERIFY2(clock.elapsed() < limit / 2, qPrintable(QString::number(clock.elapsed())));
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--running-copy-before-app") == 0) {
        SingleInstance instance(QString::fromLocal8Bit(argv[2]));
        const bool busy = instance.anotherCopyRuns();
        QCoreApplication app(argc, argv);
        return serveAsRunningCopy(instance, busy);
    }
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString role = arguments.value(1);
    if (role == QLatin1String("--running-copy"))
        return runRunningCopy(arguments.value(2));
    if (role == QLatin1String("--later-start"))
        return runLaterStart(arguments.value(2), arguments.value(3).toInt());
    if (role == QLatin1String("--fake-copy"))
        return runFakeCopy(arguments.value(2), arguments.value(3));
    if (role == QLatin1String("--suite-shell"))
        return runSuiteShell(arguments.value(2), arguments.value(3));
    if (role == QLatin1String("--stopping-test"))
        return runStoppingTest(arguments.value(2), arguments.value(3));

    TestSingleInstance test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
