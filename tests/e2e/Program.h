#pragma once

#include "XSession.h"
#include "support/Stopping.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>
#include <signal.h>
#include <unistd.h>

/// Whether the run keeps the dispositions of SIGTERM, SIGINT and SIGHUP it
/// inherits through the suite (a suite started in the background ignores
/// SIGINT, and so would the program), or starts with their defaults, as from
/// a terminal, or as nohup starts it (SIGHUP ignored, the others default).
enum class EndSignals { Inherited, Default, HangUpIgnored };

/// Whether what the run writes to its error output goes to the test's, or
/// is kept for the test to read (process().readAllStandardError()).
enum class ErrorOutput { Forwarded, Kept };

// One run of a program under test, ended and reaped when the test is done
// with it, whatever state it was left in (a stopped process is woken first,
// or the kill would wait for ever). One the test is going to stop leads a
// process group of its own (support/Stopping.h says why).
class Program
{
public:
    Program(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
            const QString &workingFolder = QString(), Stopping stopping = Stopping::No,
            EndSignals endSignals = EndSignals::Inherited, ErrorOutput errors = ErrorOutput::Forwarded)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setChildProcessModifier([stopping, endSignals] {
            if (stopping == Stopping::Yes)
                ::setpgid(0, 0);
            if (endSignals != EndSignals::Inherited) {
                for (const int each : {SIGTERM, SIGINT, SIGHUP})
                    ::signal(each, SIG_DFL);
            }
            if (endSignals == EndSignals::HangUpIgnored)
                ::signal(SIGHUP, SIG_IGN);
        });
        if (!workingFolder.isEmpty())
            m_process.setWorkingDirectory(workingFolder);
        m_process.setProcessChannelMode(errors == ErrorOutput::Kept ? QProcess::SeparateChannels
                                                                    : QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(program, arguments);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid(), SIGCONT);
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    bool started() { return m_process.waitForStarted(10000); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }
    QProcess &process() { return m_process; }

    /// Waits up to timeoutMs for a mapped top-level window of this run
    /// titled title; NoWindow when none appears.
    XSession::WindowId windowTitled(const XSession &x, const QString &title, int timeoutMs) const
    {
        XSession::WindowId found = XSession::NoWindow;
        auto look = [&] {
            for (XSession::WindowId window : x.windowsTitled(title)) {
                if (x.processOf(window) == pid())
                    found = window;
            }
            return found != XSession::NoWindow;
        };
        (void)QTest::qWaitFor(look, timeoutMs);
        return found;
    }

private:
    QProcess m_process;
};
