#include "desktop/HandOffSocket.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The running copy talks to nobody but a later start of itself, so the
// conversation is fixed: one line carrying the keystrokes of the hand-off,
// and the compositor's activation token where the later start has one; one
// answer once they have been acted on. A version tag in front keeps a
// future copy from mistaking an older one's message for garbage silently.
constexpr char kHandOffKeys[] = "dravolin-config/1 keys:% R";
constexpr char kTokenField[] = " activation:";
constexpr char kAcknowledgement[] = "dravolin-config/1 done\n";
// Tokens are short opaque words (a few dozen characters on every compositor
// we know); a longer one is no token.
constexpr qsizetype kMaxToken = 255;
constexpr qsizetype kMaxMessage = sizeof kHandOffKeys - 1 + sizeof kTokenField - 1 + kMaxToken + 1;

// A token goes into the line and on to the compositor as it stands: visible
// ASCII only, so that it can neither end the line nor be anything but one word.
bool isToken(QByteArrayView token)
{
    if (token.isEmpty() || token.size() > kMaxToken)
        return false;
    for (char c : token)
        if (c < 0x21 || c > 0x7e)
            return false;
    return true;
}

// A same-user peer could still open connections without end, so only so
// many are kept; past that the one that has waited longest is dropped, so
// that idle peers never keep out a start that has just connected. Far more
// than starts at once ever need.
constexpr int kMaxPeers = 64;
constexpr int kConnectRetryMs = 50;

// Only a process of this user may hand off. The socket's permissions already
// keep others out, but root and misconfigured directories get past those, so
// the kernel's word on who connected is what counts.
bool peerIsThisUser(int descriptor)
{
#if defined(Q_OS_LINUX)
    struct ucred credentials {
    };
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return false;
    return credentials.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(descriptor, &uid, &gid) != 0)
        return false;
    return uid == ::geteuid();
#endif
}

// The socket's address: a path, or a name in Linux's abstract namespace,
// which starts with a zero byte and runs to the end of the address (a
// terminating zero would make it another name).
bool socketAddress(const HandOffSocket::Address &name, sockaddr_un *address, socklen_t *length)
{
    const QByteArray encoded = QFile::encodeName(name.name);
    *address = {};
    address->sun_family = AF_UNIX;
    // One byte more for a path's terminating zero or an abstract name's leading one.
    if (encoded.isEmpty() || size_t(encoded.size()) + 1 > sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path + (name.abstract ? 1 : 0), encoded.constData(), size_t(encoded.size()));
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(encoded.size()));
    return true;
}

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

// Waits until the socket is ready for the events asked for, or the deadline
// has passed: false then.
bool waitFor(int descriptor, short events, const QDeadlineTimer &deadline)
{
    pollfd waiting{descriptor, events, 0};
    for (;;) {
        const int ready = ::poll(&waiting, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (ready >= 0 || errno != EINTR)
            return ready > 0;
    }
}

} // namespace

QByteArray HandOffSocket::message(const QByteArray &activationToken)
{
    QByteArray line(kHandOffKeys);
    if (isToken(activationToken))
        line += kTokenField + activationToken;
    return line + '\n';
}

std::optional<QByteArray> HandOffSocket::tokenOf(const QByteArray &line)
{
    const QByteArrayView keys(kHandOffKeys);
    if (!line.startsWith(keys) || !line.endsWith('\n'))
        return std::nullopt;
    const QByteArrayView rest = QByteArrayView(line).sliced(keys.size()).chopped(1);
    if (rest.isEmpty())
        return QByteArray();
    const QByteArrayView field(kTokenField);
    if (!rest.startsWith(field) || !isToken(rest.sliced(field.size())))
        return std::nullopt;
    return rest.sliced(field.size()).toByteArray();
}

QByteArray HandOffSocket::acknowledgement()
{
    return QByteArray(kAcknowledgement);
}

HandOffSocket::Address HandOffSocket::address(const QString &folder, const QString &base)
{
    Address address{folder + QLatin1Char('/') + base + QStringLiteral(".sock"), false};
    // A socket's path has room for about a hundred bytes only. The margin
    // is what earlier releases needed for a temporary name beside the
    // socket; it stays, so that a copy started before an update and one
    // started after it still choose the same name for the same folder.
    constexpr qsizetype margin = 16;
    if (QFile::encodeName(address.name).size() + margin >= qsizetype(sizeof(sockaddr_un::sun_path))) {
#if defined(Q_OS_LINUX)
        // A name in the abstract namespace has no folder to keep others
        // out: who connects, either way, is checked by the kernel's word.
        address = {base, true};
#endif
        // Elsewhere listening fails, and a later start says it cannot connect.
    }
    return address;
}

std::optional<SingleInstance::HandOffError> HandOffSocket::handOff(const Address &to, int waitLimitMs,
                                                                   const QByteArray &activationToken,
                                                                   const std::function<bool()> &copyEnded)
{
    using Failure = SingleInstance::Failure;
    using Error = SingleInstance::HandOffError;
    const auto fail = [](Failure failure, int systemError) {
        return Error{failure, ::Failure::system(systemError)};
    };
    sockaddr_un address{};
    socklen_t length = 0;
    if (!socketAddress(to, &address, &length))
        return fail(Failure::NotConnected, ENAMETOOLONG);

    // Every wait below is a poll() against the one deadline: the socket never
    // blocks on its own.
    const QDeadlineTimer deadline(waitLimitMs);
    int fd = -1;
    const auto closeSocket = qScopeGuard([&fd] {
        if (fd != -1)
            ::close(fd);
    });
    // The running copy may be a moment away from listening (it has just
    // taken the lock), so a missing or refusing socket, or one whose queue
    // is full, is tried again until the time is up.
    for (;;) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd == -1)
            return fail(Failure::NotConnected, errno);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), length) == 0)
            break;
        const int reason = errno;
        ::close(fd);
        fd = -1;
        // A folder or a file where the socket goes never becomes one: the
        // user is to hear what is in the way, not to wait for it.
        struct stat there;
        if (reason == ECONNREFUSED && !to.abstract &&
            ::lstat(QFile::encodeName(to.name).constData(), &there) == 0 && !S_ISSOCK(there.st_mode))
            return Error{Failure::InTheWay, ::Failure::system(ENOTSOCK), to.name};
        // Nobody listens: a copy that has ended since the lock was found
        // held never will.
        const bool nobodyListens = reason == ENOENT || reason == ECONNREFUSED;
        if (nobodyListens && copyEnded && copyEnded())
            return Error{Failure::NoRunningCopy, std::nullopt};
        const bool mayAppear = nobodyListens || wouldBlock(reason) || reason == EINTR;
        if (!mayAppear || deadline.remainingTime() <= kConnectRetryMs)
            return fail(Failure::NotConnected, reason);
        QThread::msleep(kConnectRetryMs);
    }
    // Anyone may take a name in the abstract namespace; the keystrokes go
    // to a copy of this user only.
    if (!peerIsThisUser(fd))
        return Error{Failure::AnotherUsers, ::Failure::system(EACCES), to.name};

    const QByteArray sent = message(activationToken);
    for (qsizetype done = 0; done < sent.size();) {
        const ssize_t n = ::send(fd, sent.constData() + done, size_t(sent.size() - done), MSG_NOSIGNAL);
        if (n >= 0) {
            done += qsizetype(n);
        } else if (errno != EINTR) {
            if (!wouldBlock(errno))
                return fail(Failure::NotSent, errno);
            if (!waitFor(fd, POLLOUT, deadline))
                return fail(Failure::NotSent, ETIMEDOUT);
        }
    }

    const QByteArray expected = acknowledgement();
    QByteArray answer;
    while (answer.size() < expected.size() && expected.startsWith(answer)) {
        char buffer[sizeof kAcknowledgement];
        const ssize_t n = ::recv(fd, buffer, size_t(expected.size() - answer.size()), 0);
        if (n > 0) {
            answer.append(buffer, qsizetype(n));
        } else if (n == 0) {
            // Hung up without answering; the system's nearest code for that.
            return fail(Failure::NoAnswer, ECONNRESET);
        } else if (errno != EINTR) {
            if (!wouldBlock(errno))
                return fail(Failure::NoAnswer, errno);
            if (!waitFor(fd, POLLIN, deadline))
                return fail(Failure::NoAnswer, ETIMEDOUT);
        }
    }
    if (answer != expected)
        return Error{Failure::UnexpectedAnswer, std::nullopt};
    return std::nullopt;
}

// A later start connected to the running copy, until it has said its piece
// or is dropped.
class HandOffListener::Peer : public QObject
{
public:
    Peer(int descriptor, QObject *parent)
        : QObject(parent), fd(descriptor), readable(descriptor, QSocketNotifier::Read)
    {
    }
    ~Peer() override { close(); }

    void close()
    {
        readable.setEnabled(false);
        if (fd != -1)
            ::close(fd);
        fd = -1;
    }

    int fd;
    QSocketNotifier readable;
    QByteArray received; ///< the part of the message heard so far
};

HandOffListener::HandOffListener(const HandOffSocket::Address &address,
                                 std::function<void(const QByteArray &)> handedOff, QObject *parent)
    : QObject(parent), m_address(address), m_handedOff(std::move(handedOff))
{
}

HandOffListener::~HandOffListener()
{
    qDeleteAll(m_peers);
    delete m_accepting;
    if (m_fd == -1)
        return;
    ::close(m_fd);
    // The socket's name goes while the lock is still held, as the lock
    // file's does: the lock's holder owns both.
    if (!m_address.abstract)
        ::unlink(QFile::encodeName(m_address.name).constData());
}

std::optional<::Failure> HandOffListener::listen()
{
    sockaddr_un address{};
    socklen_t length = 0;
    if (!socketAddress(m_address, &address, &length))
        return ::Failure::system(ENAMETOOLONG);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd == -1)
        return ::Failure::system(errno);
    const QByteArray path = QFile::encodeName(m_address.name);
    const auto bind = [&] { return ::bind(fd, reinterpret_cast<sockaddr *>(&address), length) == 0; };
    bool bound = bind();
    // Holding the lock means no copy listens here, so a socket file in the
    // way was left by a copy that crashed; anything else in the way is
    // somebody's, and stays. (A name in the abstract namespace goes with
    // its process, or is another user's.)
    struct stat inTheWay;
    if (!bound && errno == EADDRINUSE && !m_address.abstract && ::lstat(path.constData(), &inTheWay) == 0 &&
        S_ISSOCK(inTheWay.st_mode)) {
        ::unlink(path.constData());
        bound = bind();
    }
    // The folder keeps others out already; the socket itself admits its
    // owner only too, should the folder ever be opened. Nobody can connect
    // before listen(), so there is no moment with the socket open wider.
    if (bound && (m_address.abstract || ::chmod(path.constData(), S_IRWXU) == 0) &&
        ::listen(fd, kMaxPeers) == 0) {
        m_fd = fd;
        // A copy that asks before its application object exists has no
        // event loop to watch the socket with yet: later starts wait in the
        // socket's queue, within their wait limit, until it has one.
        if (QAbstractEventDispatcher::instance(thread()))
            watch();
        else
            QMetaObject::invokeMethod(
                this, [this] { watch(); }, Qt::QueuedConnection);
        return std::nullopt;
    }
    const int error = errno;
    if (bound && !m_address.abstract)
        ::unlink(path.constData());
    ::close(fd);
    return ::Failure::system(error);
}

void HandOffListener::watch()
{
    m_accepting = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_accepting, &QSocketNotifier::activated, this, &HandOffListener::acceptConnections);
}

void HandOffListener::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd == -1) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // nobody else waiting (or no descriptor to be had: the notifier calls again)
        }
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        if (m_peers.size() >= kMaxPeers)
            drop(m_peers.first());
        auto *peer = new Peer(fd, this);
        m_peers.append(peer);

        // A peer gets as long to say its piece as a later start waits for the
        // answer; one that stalls is dropped without holding anything up.
        QTimer::singleShot(m_waitLimitMs, peer, [this, peer] { drop(peer); });
        connect(&peer->readable, &QSocketNotifier::activated, peer, [this, peer] { read(peer); });
    }
}

void HandOffListener::read(Peer *peer)
{
    // Never more than the rest of the line: what a peer sends after it is
    // not read, let alone acted on. A look first finds where the line ends.
    char buffer[kMaxMessage];
    ssize_t n = ::recv(peer->fd, buffer, size_t(kMaxMessage - peer->received.size()), MSG_PEEK);
    if (n > 0) {
        const char *end = static_cast<const char *>(std::memchr(buffer, '\n', size_t(n)));
        n = ::recv(peer->fd, buffer, end ? size_t(end - buffer + 1) : size_t(n), 0);
    }
    if (n < 0 && (errno == EINTR || wouldBlock(errno)))
        return;
    if (n > 0)
        peer->received.append(buffer, qsizetype(n));
    // Hung up, failed, said something else, or more than a line can hold.
    const QByteArrayView keys(kHandOffKeys);
    const bool onTrack = keys.startsWith(peer->received) || peer->received.startsWith(keys);
    if (n <= 0 || !onTrack || (!peer->received.endsWith('\n') && peer->received.size() >= kMaxMessage)) {
        drop(peer);
        return;
    }
    if (!peer->received.endsWith('\n'))
        return;
    const std::optional<QByteArray> token = HandOffSocket::tokenOf(peer->received);
    if (!token) {
        drop(peer);
        return;
    }
    peer->readable.setEnabled(false);
    const QPointer<Peer> guard(peer);
    m_handedOff(*token); // the window comes forward before the answer goes out
    if (!guard || peer->fd == -1)
        return;
    // Nothing else has been sent on this connection, so the answer fits its
    // buffer whole; a peer that has gone meanwhile is no failure of the
    // running copy's.
    const QByteArray answer = HandOffSocket::acknowledgement();
    (void)!::send(peer->fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
    drop(peer);
}

// Hangs up on the peer at once; the object goes once the event loop is back,
// as its own notifier may be the one that called.
void HandOffListener::drop(Peer *peer)
{
    m_peers.removeOne(peer);
    peer->close();
    peer->deleteLater();
}
