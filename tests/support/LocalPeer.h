#pragma once

// A connection to the running copy's socket made with plain system calls, as
// a later start or any other local process makes it. Nothing here waits on
// the socket: the running copy may live on the test's own thread, and it
// answers only while the test's event loop runs.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class LocalPeer
{
public:
    /// Connects to the socket at the path, at once or not at all.
    explicit LocalPeer(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_fd != -1 && ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            hangUp();
    }
    ~LocalPeer() { hangUp(); }
    LocalPeer(const LocalPeer &) = delete;
    LocalPeer &operator=(const LocalPeer &) = delete;

    bool connected() const { return m_fd != -1; }

    /// Sends all the bytes, as long as the socket's buffer takes them.
    bool send(const QByteArray &bytes)
    {
        return connected() &&
               ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }

    /// What has come so far; closed() tells whether more can come.
    QByteArray read()
    {
        QByteArray bytes;
        char buffer[256];
        while (connected()) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                bytes.append(buffer, qsizetype(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                hangUp(); // the other side has hung up, or the connection failed
            } else if (errno != EINTR) {
                break;
            }
        }
        return bytes;
    }

    /// Everything the other side sends until it hangs up, the event loop
    /// running meanwhile; closed() is false when the time ran out first.
    QByteArray readToEnd(int timeoutMs = 30000)
    {
        QByteArray bytes;
        const QDeadlineTimer deadline(timeoutMs);
        while (connected() && !deadline.hasExpired()) {
            bytes += read();
            if (connected())
                QTest::qWait(5);
        }
        return bytes;
    }

    bool closed() const { return !connected(); }

    void hangUp()
    {
        if (m_fd != -1)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};
