/*
 * Tells a listener of stage changes and ends each wait at the earliest bound that applies to it.
 */
#include "database/engine/ServerAttempt.h"

namespace Jet {

void ServerAttempt::enter(Stage stage)
{
    // m_stage starts as Connecting, so without m_entered the first enter(Connecting) would go
    // unreported.
    if (m_entered && m_stage == stage)
        return;
    m_entered = true;
    m_stage = stage;
    if (stageChanged)
        stageChanged(stage);
}

ServerAttempt::Waited ServerAttempt::wait(int socket, bool forWriting, QDeadlineTimer deadline,
                                          bool cleaningUp) const
{
    // With 10 s left of the create, a 30 s wait gets 10.
    if (!cleaningUp && m_deadline.deadlineNSecs() < deadline.deadlineNSecs())
        deadline = m_deadline;
    switch (m_wait.wait(socket, forWriting, deadline, cleaningUp)) {
    case CancellableWait::Outcome::Ready:
        return Waited::Ready;
    case CancellableWait::Outcome::TimedOut:
        return Waited::Late;
    case CancellableWait::Outcome::Cancelled:
        break;
    }
    return Waited::Cancelled;
}

} // namespace Jet
