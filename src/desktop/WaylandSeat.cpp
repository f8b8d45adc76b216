#include "desktop/WaylandSeat.h"

#include <QByteArray>
#include <QList>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace WaylandSeat {

namespace {

// The few words of the Wayland wire protocol the question needs: ask the
// display for its registry, then for a round trip, and read the globals the
// registry lists until the round trip's answer comes. Each message is the
// object's id, then its size in bytes (header included) in the upper half
// and the opcode in the lower half of one 32-bit word, in the host's order.
constexpr quint32 DisplayId = 1;
constexpr quint32 RegistryId = 2;
constexpr quint32 CallbackId = 3;
constexpr quint32 SyncOpcode = 0;
constexpr quint32 GetRegistryOpcode = 1;
constexpr quint32 GlobalOpcode = 0;
constexpr quint32 DoneOpcode = 0;
constexpr int AnswerTimeoutMs = 1000;

QByteArray socketPath()
{
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return QByteArray(); // a connection handed over: Qt's to take, not ours
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.startsWith('/'))
        return name;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return QByteArray();
    if (name.isEmpty())
        name = "wayland-0";
    return runtime + '/' + name;
}

class Socket
{
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::optional<bool> compositorHasSeat()
{
    const QByteArray path = socketPath();
    sockaddr_un address{};
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0 ||
        ::connect(socket.fd(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return std::nullopt;

    const quint32 requests[] = {DisplayId, (12u << 16) | GetRegistryOpcode, RegistryId,
                                DisplayId, (12u << 16) | SyncOpcode,        CallbackId};
    if (::send(socket.fd(), requests, sizeof requests, MSG_NOSIGNAL) != ssize_t(sizeof requests))
        return std::nullopt;

    QByteArray received;
    bool seat = false;
    while (true) {
        // Whole messages first.
        while (received.size() >= 8) {
            quint32 header[2];
            std::memcpy(header, received.constData(), sizeof header);
            const qsizetype size = header[1] >> 16;
            if (size < 8 || size % 4 != 0)
                return std::nullopt;
            if (received.size() < size)
                break;
            const quint32 opcode = header[1] & 0xFFFF;
            if (header[0] == CallbackId && opcode == DoneOpcode)
                return seat;
            if (header[0] == RegistryId && opcode == GlobalOpcode && size >= 16) {
                // name, then the interface as a counted string with its NUL
                quint32 length = 0;
                std::memcpy(&length, received.constData() + 12, sizeof length);
                const QByteArrayView interface(received.constData() + 16,
                                               qMin<qsizetype>(qsizetype(length), size - 16));
                if (interface == QByteArrayView("wl_seat\0", 8))
                    seat = true;
            }
            received.remove(0, size);
        }
        pollfd wait{socket.fd(), POLLIN, 0};
        const int ready = ::poll(&wait, 1, AnswerTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char buffer[4096];
        const ssize_t got = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        received.append(buffer, got);
    }
}

void chooseInputMethod()
{
    // An input method the user or the desktop asked for is theirs.
    const QByteArray asked = qgetenv("QT_IM_MODULE");
    if (!asked.isEmpty() && asked != "wayland")
        return;
    // Only where Qt will take the Wayland platform.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() ? !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") : !platform.startsWith("wayland"))
        return;
    if (compositorHasSeat() == false)
        qputenv("QT_IM_MODULE", "compose");
}

} // namespace WaylandSeat
