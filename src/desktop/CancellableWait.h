#pragma once

#include <QDeadlineTimer>
#include <atomic>

/// A wait for a socket that another thread can cut short at once: the
/// socket is watched together with a pipe that cancel() writes to. Once
/// cancelled, every later wait ends at once too, but for the ones that are
/// told to ignore the cancel (the clean-up after it).
class CancellableWait
{
public:
    enum class Outcome {
        Ready,     ///< the socket can be read or written, or has an error for its owner to read
        TimedOut,  ///< the deadline passed
        Cancelled, ///< cancel() was called
    };

    CancellableWait();
    ~CancellableWait();
    CancellableWait(const CancellableWait &) = delete;
    CancellableWait &operator=(const CancellableWait &) = delete;

    /// Any thread: ends the current wait and every later one.
    void cancel();
    bool cancelled() const { return m_cancelled.load(); }

    /// Waits until the socket can be read (or written, with forWriting),
    /// until the deadline, or until cancel() unless ignoreCancel.
    Outcome wait(int socket, bool forWriting, QDeadlineTimer deadline, bool ignoreCancel = false) const;

private:
    std::atomic<bool> m_cancelled{false};
    int m_wake[2] = {-1, -1}; // cancel() writes, wait() watches
};
