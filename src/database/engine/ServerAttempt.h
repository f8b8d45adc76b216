#pragma once

#include "desktop/CancellableWait.h"

#include <QDeadlineTimer>
#include <chrono>
#include <functional>

namespace Jet {

/// One create on a server as whoever started it sees it: which stage it is
/// at, a way to stop it from any thread, and the bounds on how long it may
/// wait for the server. Every wait of the create (a connection, each
/// statement) ends at the first of: the server answers, cancel() is called,
/// the wait's own bound, the bound on the whole create.
///
/// The create runs on a thread of its own; stageChanged is called there.
class ServerAttempt
{
public:
    enum class Stage {
        Connecting,   ///< reaching the server and logging in
        MakingTables, ///< making the database and its tables
    };

    /// What ended a wait.
    enum class Waited {
        Ready,     ///< the socket is ready
        Late,      ///< the wait's bound, or the whole create's, has passed
        Cancelled, ///< cancel() was called
    };

    ServerAttempt() = default;
    ServerAttempt(const ServerAttempt &) = delete;
    ServerAttempt &operator=(const ServerAttempt &) = delete;

    /// Any thread: the create's current wait ends at once, and so does every
    /// later one but the clean-up's; the create then fails as Cancelled,
    /// having rolled back and dropped what it made.
    void cancel() { m_wait.cancel(); }
    bool cancelled() const { return m_wait.cancelled(); }

    /// Told each stage as the create enters it, on the create's thread.
    std::function<void(Stage)> stageChanged;

    /// A limit that is no limit: a copy of many rows may take its time.
    static constexpr std::chrono::milliseconds NoLimit{-1};

    /// The bound on the whole create, from start() on; a wait that reaches
    /// it ends as Late. Sixty seconds unless set before start().
    void setTotalLimit(std::chrono::milliseconds limit) { m_totalLimit = limit; }
    std::chrono::milliseconds totalLimit() const { return m_totalLimit; }

    /// The bound on each statement: the server's statement_timeout, and a
    /// little more for the answer to arrive, after which the create stops
    /// waiting for a server that has gone silent. Thirty seconds unless set.
    void setStatementLimit(std::chrono::milliseconds limit) { m_statementLimit = limit; }
    std::chrono::milliseconds statementLimit() const { return m_statementLimit; }

    /// With no bound on each statement: the bound on one wait for the
    /// server to take or give anything (a copy's data, an answer), so that
    /// a copy of many rows may take long in all but a server that goes
    /// silent is not waited for beyond it. None unless set.
    void setProgressLimit(std::chrono::milliseconds limit) { m_progressLimit = limit; }
    std::chrono::milliseconds progressLimit() const { return m_progressLimit; }

    /// Starts the bound on the whole create (again: the time a password box
    /// was open does not count).
    void start()
    {
        m_deadline = m_totalLimit < std::chrono::milliseconds::zero()
                         ? QDeadlineTimer(QDeadlineTimer::Forever)
                         : QDeadlineTimer(m_totalLimit.count());
    }
    /// The end of the whole create's time.
    QDeadlineTimer deadline() const { return m_deadline; }

    /// Enters the stage, telling stageChanged once per stage.
    void enter(Stage stage);

    /// Waits until the socket can be read (or written, with forWriting),
    /// until the deadline (or the whole create's, if that comes first), or
    /// until cancel(). A clean-up (cleaningUp true), which must run after a
    /// cancel or once the create's time is up, ends only by the socket and
    /// its own deadline.
    Waited wait(int socket, bool forWriting, QDeadlineTimer deadline, bool cleaningUp = false) const;

private:
    CancellableWait m_wait;
    std::chrono::milliseconds m_totalLimit{60000};
    std::chrono::milliseconds m_statementLimit{30000};
    std::chrono::milliseconds m_progressLimit{NoLimit};
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
    bool m_entered = false;
    Stage m_stage = Stage::Connecting;
};

} // namespace Jet
