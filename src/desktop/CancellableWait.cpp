#include "desktop/CancellableWait.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

CancellableWait::CancellableWait()
{
    // Without the pipe a cancel still ends the wait, only later: at the
    // next event of the socket or at the deadline.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
}

CancellableWait::~CancellableWait()
{
    for (const int fd : m_wake)
        if (fd != -1)
            ::close(fd);
}

void CancellableWait::cancel()
{
    if (m_cancelled.exchange(true))
        return;
    // The byte stays in the pipe, so every later wait sees it too.
    if (m_wake[1] != -1) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
    }
}

CancellableWait::Outcome CancellableWait::wait(int socket, bool forWriting, QDeadlineTimer deadline,
                                               bool ignoreCancel) const
{
    pollfd watched[2] = {{socket, short(forWriting ? POLLOUT : POLLIN), 0}, {m_wake[0], POLLIN, 0}};
    const nfds_t count = !ignoreCancel && m_wake[0] != -1 ? 2 : 1;
    for (;;) {
        if (!ignoreCancel && cancelled())
            return Outcome::Cancelled;
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return Outcome::TimedOut;
        const int timeout = left < 0 || left > INT_MAX ? -1 : int(left);
        const int ready = ::poll(watched, count, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (count == 2 && (watched[1].revents & POLLIN))
            return Outcome::Cancelled;
        if (ready != 0)
            return Outcome::Ready;
    }
}
