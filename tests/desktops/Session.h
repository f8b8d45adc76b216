#pragma once

// The servers and sessions the desktop tests start (a session bus, a
// compositor, an input method), each in a process group of its own, so
// that everything it starts in turn ends with it: when the test is done with
// it, or when the test fails half-way.

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

/// A process and everything it starts, ended together.
class Session
{
public:
    Session() = default;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    ~Session() { stop(); }

    /// Starts the program in a group of its own; as the user of uid and
    /// gid when they are given (through setpriv, the way a root test runs
    /// what refuses root).
    bool start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
               uid_t uid = uid_t(-1), gid_t gid = gid_t(-1))
    {
        m_process.setProcessEnvironment(environment);
        m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
        if (uid == uid_t(-1)) {
            m_process.start(program, arguments);
        } else {
            QStringList wrapped = {QStringLiteral("--reuid=%1").arg(uid),
                                   QStringLiteral("--regid=%1").arg(gid), QStringLiteral("--clear-groups"),
                                   QStringLiteral("--"), program};
            m_process.start(QStringLiteral("setpriv"), wrapped + arguments);
        }
        return m_process.waitForStarted(10000);
    }

    /// Ends the whole group: asked first, then made to, within a few seconds.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning && m_group == 0)
            return;
        const pid_t group = m_process.processId() > 0 ? pid_t(m_process.processId()) : m_group;
        m_group = group;
        if (group > 0) {
            ::kill(-group, SIGCONT);
            ::kill(-group, SIGTERM);
            if (!m_process.waitForFinished(3000))
                ::kill(-group, SIGKILL);
            m_process.waitForFinished(3000);
            // What the leader started may outlive it for a moment.
            QElapsedTimer clock;
            clock.start();
            while (::kill(-group, 0) == 0 && clock.elapsed() < 3000) {
                ::kill(-group, SIGKILL);
                QTest::qWait(20);
            }
        }
        m_group = 0;
    }

    bool running() const { return m_process.state() != QProcess::NotRunning; }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    pid_t m_group = 0;
};

/// Who runs what refuses root: the tester, or "nobody" when the tests run
/// as root (as CI does).
struct TestUser {
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
    bool switched = false;

    static TestUser find()
    {
        TestUser user;
        if (::geteuid() != 0)
            return user;
        if (const passwd *nobody = ::getpwnam("nobody")) {
            user.uid = nobody->pw_uid;
            user.gid = nobody->pw_gid;
            user.switched = true;
        }
        return user;
    }

    /// Makes the folder the user's own and private to them.
    bool own(const QString &path) const
    {
        const QByteArray name = QFileInfo(path).absoluteFilePath().toLocal8Bit();
        if (::chmod(name.constData(), 0700) != 0)
            return false;
        return !switched || ::chown(name.constData(), uid, gid) == 0;
    }
};

/// The first of the programs that is missing, or empty when all are there.
inline QString missingProgram(const QStringList &programs)
{
    for (const QString &program : programs)
        if (program.startsWith(u'/') ? !QFileInfo(program).isExecutable()
                                     : QStandardPaths::findExecutable(program).isEmpty())
            return program;
    return QString();
}
