#pragma once

// A loopback TCP proxy that holds every chunk of bytes for a fixed time
// before passing it on, in each direction: a server that many milliseconds
// away, as a team's server across a city or a VPN is, for benchmarks that
// count round trips. It forwards to a TCP address or to a Unix socket (the
// suite's server trusts its socket, so no password is needed through the
// proxy either).

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

class DelayProxy
{
public:
    using Clock = std::chrono::steady_clock;

    /// Forwards to the Unix socket at `socketPath` (when it begins with '/')
    /// or to 127.0.0.1:`port`, holding each chunk for `roundTrip` / 2 each
    /// way. ok() tells whether it listens.
    DelayProxy(std::string socketPath, int port, std::chrono::microseconds roundTrip)
        : m_socketPath(std::move(socketPath)), m_port(port), m_oneWay(roundTrip / 2)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_listenPort = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~DelayProxy()
    {
        m_stop = true;
        // The acceptor first: it is the one that adds pumps.
        if (m_acceptor.joinable())
            m_acceptor.join();
        for (std::thread &thread : m_pumps)
            thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }

    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;

    bool ok() const { return m_listenPort != 0; }
    /// The loopback port it listens on.
    int port() const { return m_listenPort; }

private:
    // Every wait is short, so that the destructor is never kept waiting.
    static constexpr int PollMs = 2;

    int connectOnward() const
    {
        if (!m_socketPath.empty() && m_socketPath.front() == '/') {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (m_socketPath.size() >= sizeof address.sun_path)
                return -1;
            m_socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
                ::close(fd);
                return -1;
            }
            return fd;
        }
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(m_port));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void acceptLoop()
    {
        while (!m_stop) {
            pollfd listening{m_listener, POLLIN, 0};
            if (::poll(&listening, 1, PollMs) <= 0)
                continue;
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const int one = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            const int server = connectOnward();
            if (server < 0) {
                ::close(client);
                continue;
            }
            // The second pump to end closes both sockets.
            auto running = std::make_shared<std::atomic<int>>(2);
            const auto end = [client, server, running] {
                if (--*running == 0) {
                    ::close(client);
                    ::close(server);
                }
            };
            m_pumps.emplace_back([this, client, server, end] {
                pump(client, server);
                end();
            });
            m_pumps.emplace_back([this, client, server, end] {
                pump(server, client);
                end();
            });
        }
    }

    // Reads what `from` sends and writes each chunk to `to` once it has
    // been held for the one-way delay; the end of `from` is passed on after
    // the last chunk.
    void pump(int from, int to)
    {
        struct Chunk {
            Clock::time_point due;
            std::vector<char> bytes;
        };
        std::deque<Chunk> held;
        bool open = true;
        while (!m_stop && (open || !held.empty())) {
            int timeout = PollMs;
            if (!held.empty()) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(held.front().due - Clock::now());
                timeout = std::max(0, std::min<int>(timeout, int(left.count())));
            }
            pollfd readable{from, short(open ? POLLIN : 0), 0};
            if (::poll(&readable, 1, timeout) > 0 && open) {
                std::vector<char> buffer(65536);
                const ssize_t got = ::read(from, buffer.data(), buffer.size());
                if (got > 0) {
                    buffer.resize(size_t(got));
                    held.push_back({Clock::now() + m_oneWay, std::move(buffer)});
                } else if (got == 0 || errno != EINTR) {
                    open = false;
                }
            }
            while (!held.empty() && held.front().due <= Clock::now()) {
                const std::vector<char> &bytes = held.front().bytes;
                size_t written = 0;
                while (written < bytes.size()) {
                    const ssize_t n =
                        ::send(to, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    written += size_t(n);
                }
                held.pop_front();
            }
        }
        ::shutdown(to, SHUT_WR);
    }

    const std::string m_socketPath;
    const int m_port;
    const std::chrono::microseconds m_oneWay;
    int m_listener = -1;
    int m_listenPort = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::vector<std::thread> m_pumps; // two a connection, grown only by the acceptor
};
