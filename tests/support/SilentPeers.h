#pragma once

// Servers that stop talking, on loopback, for the tests of a create that
// must not wait for ever: a listener that takes connections and never
// answers, and a proxy in front of a real server that forwards each
// connection until its login is done and then forwards nothing more.

#include <QByteArray>
#include <QtEndian>
#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace SilentPeers {

/// A socket listening on 127.0.0.1 at a port of the system's choosing.
/// The system completes every connection on its own, so a client connects
/// at once; nothing ever reads what it sends or answers it.
class Listener
{
public:
    Listener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd == -1 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_fd, 64) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            close();
            return;
        }
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { close(); }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    bool ok() const { return m_fd != -1; }
    int fd() const { return m_fd; }
    quint16 port() const { return m_port; }
    QByteArray portText() const { return QByteArray::number(m_port); }

private:
    void close()
    {
        if (m_fd != -1)
            ::close(m_fd);
        m_fd = -1;
    }
    int m_fd = -1;
    quint16 m_port = 0;
};

/// The thread a peer serves its listener on, until the peer goes: it is
/// woken through a pipe (watched with the listener) and waited for.
class ServingThread
{
public:
    ServingThread() = default;
    ServingThread(const ServingThread &) = delete;
    ServingThread &operator=(const ServingThread &) = delete;
    ~ServingThread() { stop(); }

    /// Starts run() on the thread, unless the listener failed.
    template <typename Run> void start(const Listener &listener, Run run)
    {
        if (listener.ok() && ::pipe2(m_wake, O_CLOEXEC) == 0)
            m_thread = std::thread(run);
    }
    /// Wakes the thread and waits for it; the peer's own destructor calls it
    /// first, while what the thread uses is still there.
    void stop()
    {
        if (m_thread.joinable()) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
            m_thread.join();
        }
        for (int &fd : m_wake) {
            if (fd != -1)
                ::close(fd);
            fd = -1;
        }
    }
    bool running() const { return m_thread.joinable(); }
    /// Readable once the peer is going: the thread is to return.
    int wake() const { return m_wake[0]; }

private:
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};

/// Forwards connections to the server at 127.0.0.1:serverPort. A
/// connection to `database` (any, when empty) is forwarded until the server
/// says it is ready for a query, the end of the login; from then on nothing
/// goes either way, but a side that hangs up still ends the other. The
/// clients must not ask for TLS or GSS encryption (sslmode=disable,
/// gssencmode=disable): the proxy reads the server's messages.
class StallingProxy
{
public:
    StallingProxy(quint16 serverPort, const QByteArray &database)
        : m_serverPort(serverPort), m_database(database)
    {
        m_serving.start(m_listener, [this] { run(); });
    }
    ~StallingProxy() { m_serving.stop(); }
    StallingProxy(const StallingProxy &) = delete;
    StallingProxy &operator=(const StallingProxy &) = delete;

    bool ok() const { return m_serving.running(); }
    QByteArray portText() const { return m_listener.portText(); }
    /// Connections that were cut off after their login, so far.
    int stalled() const { return m_stalled.load(); }

private:
    struct Link {
        int client = -1;
        int server = -1;
        QByteArray startup;    // the client's first packet, until it is whole
        QByteArray fromServer; // the server's bytes not yet read as whole messages
        bool watched = false;  // a login to the database that is to stall
        bool known = false;    // the first packet has been read
        bool stalled = false;
    };

    int connectToServer() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_serverPort);
        if (fd != -1 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // The database a start-up packet names: its parameters follow the
    // length and the protocol version as name and value, each ended by NUL.
    static QByteArray databaseOf(const QByteArray &packet)
    {
        const QList<QByteArray> fields = packet.mid(8).split('\0');
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
            if (fields[i] == "database")
                return fields[i + 1];
        return QByteArray();
    }

    void fromClient(Link &link, const char *bytes, ssize_t n)
    {
        if (!link.known) {
            link.startup.append(bytes, n);
            if (link.startup.size() >= 8) {
                const quint32 length = qFromBigEndian<quint32>(link.startup.constData());
                if (link.startup.size() >= qsizetype(length)) {
                    link.known = true;
                    link.watched =
                        m_database.isEmpty() || databaseOf(link.startup.left(length)) == m_database;
                }
            }
        }
        if (!link.stalled)
            sendAll(link.server, bytes, n);
    }

    void fromServer(Link &link, const char *bytes, ssize_t n)
    {
        if (link.stalled)
            return;
        if (!link.watched) {
            sendAll(link.client, bytes, n);
            return;
        }
        link.fromServer.append(bytes, n);
        // Whole messages only: a type byte, then a length that counts itself.
        qsizetype passed = 0;
        while (link.fromServer.size() - passed >= 5) {
            const quint32 length = qFromBigEndian<quint32>(link.fromServer.constData() + passed + 1);
            if (link.fromServer.size() - passed < qsizetype(length) + 1)
                break;
            const char type = link.fromServer[passed];
            passed += qsizetype(length) + 1;
            if (type == 'Z') {
                link.stalled = true;
                ++m_stalled;
                break;
            }
        }
        sendAll(link.client, link.fromServer.constData(), passed);
        link.fromServer.remove(0, passed);
        if (link.stalled)
            link.fromServer.clear();
    }

    static void sendAll(int fd, const char *bytes, qsizetype n)
    {
        while (n > 0) {
            const ssize_t sent = ::send(fd, bytes, size_t(n), MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            bytes += sent;
            n -= sent;
        }
    }

    void run()
    {
        std::list<Link> links;
        for (;;) {
            std::vector<pollfd> watched{{m_serving.wake(), POLLIN, 0}, {m_listener.fd(), POLLIN, 0}};
            for (const Link &link : links) {
                watched.push_back({link.client, POLLIN, 0});
                watched.push_back({link.server, POLLIN, 0});
            }
            if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0)
                continue;
            if (watched[0].revents)
                break;
            if (watched[1].revents & POLLIN) {
                const int client = ::accept4(m_listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
                const int server = client == -1 ? -1 : connectToServer();
                if (server == -1) {
                    if (client != -1)
                        ::close(client);
                } else {
                    Link link;
                    link.client = client;
                    link.server = server;
                    links.push_back(link);
                }
            }
            size_t i = 2;
            for (auto link = links.begin(); link != links.end(); i += 2) {
                bool open = true;
                char buffer[16384];
                if (i < watched.size() && watched[i].revents) {
                    const ssize_t n = ::recv(link->client, buffer, sizeof buffer, 0);
                    if (n <= 0)
                        open = false;
                    else
                        fromClient(*link, buffer, n);
                }
                if (open && i + 1 < watched.size() && watched[i + 1].revents) {
                    const ssize_t n = ::recv(link->server, buffer, sizeof buffer, 0);
                    if (n <= 0)
                        open = false;
                    else
                        fromServer(*link, buffer, n);
                }
                if (open) {
                    ++link;
                    continue;
                }
                ::close(link->client);
                ::close(link->server);
                link = links.erase(link);
            }
        }
        for (const Link &link : links) {
            ::close(link.client);
            ::close(link.server);
        }
    }

    Listener m_listener;
    quint16 m_serverPort;
    QByteArray m_database;
    std::atomic<int> m_stalled{0};
    ServingThread m_serving;
};

/// A server on loopback that takes each connection's first message (and
/// declines TLS and GSS encryption when asked) and then misbehaves as told:
/// it breaks off in the middle of its answer, or answers with an error
/// longer than a client reads.
class BrokenServer
{
public:
    enum class Answer {
        CutShort, ///< half of an authentication request, then the connection closes
        LongError ///< an error message of 40,000 bytes, then the connection closes
    };

    explicit BrokenServer(Answer answer) : m_answer(answer)
    {
        m_serving.start(m_listener, [this] { run(); });
    }
    ~BrokenServer() { m_serving.stop(); }
    BrokenServer(const BrokenServer &) = delete;
    BrokenServer &operator=(const BrokenServer &) = delete;

    bool ok() const { return m_serving.running(); }
    QByteArray portText() const { return m_listener.portText(); }
    /// Connections answered so far.
    int answered() const { return m_answered.load(); }

private:
    // Reads n bytes, waiting at most a second for each piece.
    bool readExactly(int fd, char *bytes, size_t n) const
    {
        while (n > 0) {
            pollfd watched{fd, POLLIN, 0};
            if (::poll(&watched, 1, 1000) <= 0)
                return false;
            const ssize_t got = ::recv(fd, bytes, n, 0);
            if (got <= 0)
                return false;
            bytes += got;
            n -= size_t(got);
        }
        return true;
    }

    void serve(int fd)
    {
        for (;;) {
            char head[8];
            if (!readExactly(fd, head, sizeof head))
                return;
            const quint32 length = qFromBigEndian<quint32>(head);
            const quint32 code = qFromBigEndian<quint32>(head + 4);
            // The requests for TLS (80877103) and GSS (80877104): declined.
            if (length == 8 && (code == 80877103 || code == 80877104)) {
                ::send(fd, "N", 1, MSG_NOSIGNAL);
                continue;
            }
            if (length < 8 || length > 10000)
                return;
            std::vector<char> rest(length - 8);
            if (!readExactly(fd, rest.data(), rest.size()))
                return;
            break;
        }
        QByteArray answer;
        if (m_answer == Answer::CutShort) {
            answer = QByteArray("R\0\0\0\x08\0", 6);
        } else {
            const QByteArray fields =
                QByteArray("SFATAL\0C28000\0M", 16) + QByteArray(40000, 'x') + QByteArray("\0\0", 2);
            char length[4];
            qToBigEndian<quint32>(quint32(fields.size() + 4), length);
            answer = 'E' + QByteArray(length, 4) + fields;
        }
        ::send(fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
        ++m_answered;
    }

    void run()
    {
        for (;;) {
            pollfd watched[2] = {{m_serving.wake(), POLLIN, 0}, {m_listener.fd(), POLLIN, 0}};
            if (::poll(watched, 2, -1) < 0)
                continue;
            if (watched[0].revents)
                return;
            const int client = ::accept4(m_listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
            if (client == -1)
                continue;
            serve(client);
            ::close(client);
        }
    }

    Listener m_listener;
    Answer m_answer;
    std::atomic<int> m_answered{0};
    ServingThread m_serving;
};

} // namespace SilentPeers
