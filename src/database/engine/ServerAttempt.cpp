#include "database/engine/ServerAttempt.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace Jet {

ServerAttempt::ServerAttempt()
{
    // Without the pipe a cancel still ends the wait, only later: at the
    // next socket event or bound.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
}

ServerAttempt::~ServerAttempt()
{
    for (const int fd : m_wake)
        if (fd != -1)
            ::close(fd);
}

void ServerAttempt::cancel()
{
    if (m_cancelled.exchange(true))
        return;
    // The byte stays in the pipe, so every later wait sees it too.
    if (m_wake[1] != -1) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
    }
}

void ServerAttempt::enter(Stage stage)
{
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
    const bool cancellable = !cleaningUp;
    if (cancellable && m_deadline.deadlineNSecs() < deadline.deadlineNSecs())
        deadline = m_deadline;
    pollfd watched[2] = {{socket, short(forWriting ? POLLOUT : POLLIN), 0}, {m_wake[0], POLLIN, 0}};
    const nfds_t count = cancellable && m_wake[0] != -1 ? 2 : 1;
    for (;;) {
        if (cancellable && cancelled())
            return Waited::Cancelled;
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return Waited::Late;
        const int timeout = left < 0 || left > INT_MAX ? -1 : int(left);
        const int ready = ::poll(watched, count, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (count == 2 && (watched[1].revents & POLLIN))
            return Waited::Cancelled;
        // An error or a hang-up is for libpq to read and report.
        if (ready != 0)
            return Waited::Ready;
    }
}

} // namespace Jet
