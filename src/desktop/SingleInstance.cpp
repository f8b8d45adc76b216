#include "desktop/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <cerrno>

#if defined(Q_OS_UNIX)
#include <QSocketNotifier>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <QLocalServer>
#include <QLocalSocket>
#include <memory>
#include <windows.h>
#endif

namespace {

// The running copy talks to nobody but a later start of itself, so the
// conversation is fixed: one message carrying the keystrokes of the hand-off,
// one answer once they have been acted on. A version tag in front keeps a
// future copy from mistaking an older one's message for garbage silently.
constexpr char kHandOffMessage[] = "dravolin-config/1 keys:% R\n";
constexpr char kAcknowledgement[] = "dravolin-config/1 done\n";

constexpr int kDefaultWaitLimitMs = 5000;
// A same-user peer could still open connections without end, so only so
// many are kept; past that the one that has waited longest is dropped, so
// that idle peers never keep out a start that has just connected. Far more
// than starts at once ever need.
constexpr int kMaxPeers = 64;
constexpr int kConnectRetryMs = 50;

QString userIdentity()
{
#if defined(Q_OS_UNIX)
    return QString::number(::geteuid());
#else
    // Pipe names are machine-wide on Windows; the user's name keeps two
    // users' copies apart (the pipe's access list keeps them out of each other's).
    return qEnvironmentVariable("USERDOMAIN") + QLatin1Char('\\') + qEnvironmentVariable("USERNAME");
#endif
}

QString normalisedKey(const QString &key)
{
    QFileInfo info(key);
    QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
#if defined(Q_OS_WIN)
    path = path.toLower();
#endif
    return path;
}

#if defined(Q_OS_UNIX)
// A folder only this user can enter: a directory itself (not a link to one),
// owned by the user, closed to group and others. Anything looser would let
// others plant or steal the lock and the socket.
bool isPrivateFolder(const QString &dir)
{
    struct stat st {
    };
    if (dir.isEmpty() || ::lstat(QFile::encodeName(dir).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Makes the folder, for this user alone, unless there is one; the system's
// words when it cannot.
QString makeFolder(const QString &dir)
{
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST)
        return qt_error_string(errno);
    return QString();
}
#endif

// Where the lock and the socket live.
struct Place {
    QString folder; ///< empty when there is none
    bool ownFolder = false;
    SingleInstance::GuardError error;
};

// The user's runtime directory when it is private. Otherwise a folder of the
// program's own in the user's cache folder: under /tmp, where the usual
// stand-in for a missing runtime directory goes, another user can make the
// folder first.
Place choosePlace()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#if defined(Q_OS_UNIX)
    if (isPrivateFolder(runtime))
        return {runtime, false, {}};
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString own = cache + QStringLiteral("/dravolin-config");
    QString detail = makeFolder(cache);
    if (detail.isEmpty())
        detail = makeFolder(own);
    if (isPrivateFolder(own))
        return {own, true, {}};
    return {QString(), false, {SingleInstance::GuardFailure::NoPrivateFolder, own, detail}};
#else
    QDir().mkpath(runtime);
    return {runtime, false, {}};
#endif
}

// The system's lock on an open lock file: it ends with the process that
// holds it, however that ends, so the file's content never decides anything.
struct Lock {
    qintptr handle = -1; ///< the open file, while held
    bool busy = false;   ///< another process holds it
    QString error;       ///< the system's words when it could not be had
};

Lock takeLock(const QString &path)
{
    Lock lock;
#if defined(Q_OS_UNIX)
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            lock.error = qt_error_string(errno);
            return lock;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            lock.busy = error == EWOULDBLOCK;
            if (!lock.busy)
                lock.error = qt_error_string(error);
            return lock;
        }
        // A copy that ends removes its lock file while it still holds the
        // lock; a lock won on the file it removed would keep nobody out.
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            lock.handle = fd;
            return lock;
        }
        ::close(fd);
    }
    lock.error = qt_error_string(EAGAIN);
#elif defined(Q_OS_WIN)
    // Opened unshared, the file stays locked until the handle closes; it goes
    // with the handle.
    const HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()),
                                    GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        lock.handle = reinterpret_cast<qintptr>(file);
        return lock;
    }
    // A file whose holder is just closing it refuses all access for a moment.
    const DWORD error = GetLastError();
    lock.busy = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
    if (!lock.busy)
        lock.error = qt_error_string(int(error));
#endif
    return lock;
}

// Who holds the lock, in the lock file for whoever looks. The lock holds
// without it, on a full disk say, so a failure to write it is no failure.
void describeHolder(qintptr handle)
{
    const QByteArray text = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                            QCoreApplication::applicationName().toUtf8() + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n';
#if defined(Q_OS_UNIX)
    const int fd = int(handle);
    if (::ftruncate(fd, 0) == 0 && ::write(fd, text.constData(), size_t(text.size())) < 0)
        return;
#elif defined(Q_OS_WIN)
    DWORD written = 0;
    WriteFile(reinterpret_cast<HANDLE>(handle), text.constData(), DWORD(text.size()), &written, nullptr);
#endif
}

void releaseLock(const QString &path, qintptr handle)
{
#if defined(Q_OS_UNIX)
    // The name goes first, while the lock is still held (see takeLock()).
    ::unlink(QFile::encodeName(path).constData());
    ::close(int(handle));
#elif defined(Q_OS_WIN)
    Q_UNUSED(path);
    CloseHandle(reinterpret_cast<HANDLE>(handle));
#endif
}

#if defined(Q_OS_UNIX)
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
bool socketAddress(const QString &name, bool abstract, sockaddr_un *address, socklen_t *length)
{
    const QByteArray encoded = QFile::encodeName(name);
    *address = {};
    address->sun_family = AF_UNIX;
    // One byte more for a path's terminating zero or an abstract name's leading one.
    if (encoded.isEmpty() || size_t(encoded.size()) + 1 > sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path + (abstract ? 1 : 0), encoded.constData(), size_t(encoded.size()));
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

// A later start connected to the running copy, until it has said its piece
// or is dropped.
class Peer : public QObject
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
#endif

} // namespace

struct SingleInstance::Private {
    QString lockPath;
    QString socketName;
    bool abstractName = false;
    GuardError guardError;
    int waitLimitMs = kDefaultWaitLimitMs;
    bool decided = false;
    bool otherRuns = false;
    qintptr lock = -1;
#if defined(Q_OS_UNIX)
    int listener = -1; ///< the listening socket, while this copy listens
    QSocketNotifier *accepting = nullptr;
    QList<Peer *> peers; // in the order they connected

    // Hangs up on the peer at once; the object goes once the event loop is
    // back, as its own notifier may be the one that called.
    void drop(Peer *peer)
    {
        peers.removeOne(peer);
        peer->close();
        peer->deleteLater();
    }
#elif defined(Q_OS_WIN)
    QLocalServer *server = nullptr;
    QList<QPointer<QLocalSocket>> peers; // in the order they connected
#endif
};

SingleInstance::SingleInstance(const QString &key, QObject *parent) : QObject(parent), d(new Private)
{
    const Place place = choosePlace();
    d->guardError = place.error;
    if (place.folder.isEmpty())
        return;
    QString identity = userIdentity() + QLatin1Char('\n') + normalisedKey(key);
    // The cache folder may be shared by several machines; the runtime
    // directory never is.
    if (place.ownFolder)
        identity += QLatin1Char('\n') + QSysInfo::machineHostName();
    // 96 bits of the digest: unique enough, and short.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
    const QString base = QStringLiteral("dravolin-config-") + digest;
    d->lockPath = place.folder + QLatin1Char('/') + base + QStringLiteral(".lock");
#if defined(Q_OS_UNIX)
    d->socketName = place.folder + QLatin1Char('/') + base + QStringLiteral(".sock");
    // A socket's path has room for about a hundred bytes only. The margin
    // is what earlier releases needed for a temporary name beside the
    // socket; it stays, so that a copy started before an update and one
    // started after it still choose the same name for the same folder.
    constexpr qsizetype margin = 16;
    if (QFile::encodeName(d->socketName).size() + margin >= qsizetype(sizeof(sockaddr_un::sun_path))) {
#if defined(Q_OS_LINUX)
        // A name in the abstract namespace has no folder to keep others
        // out: who connects, either way, is checked by the kernel's word.
        d->socketName = base;
        d->abstractName = true;
#endif
        // Elsewhere listening fails, and a later start says it cannot connect.
    }
#else
    d->socketName = base;
#endif
}

SingleInstance::~SingleInstance()
{
#if defined(Q_OS_UNIX)
    qDeleteAll(d->peers);
    delete d->accepting;
    if (d->listener != -1) {
        ::close(d->listener);
        // The socket's name goes while the lock is still held, as the lock
        // file's does (see releaseLock()).
        if (!d->abstractName)
            ::unlink(QFile::encodeName(d->socketName).constData());
    }
#elif defined(Q_OS_WIN)
    // The server and the peers' sockets go first: their clean-up counts on d.
    delete d->server;
#endif
    if (d->lock != -1)
        releaseLock(d->lockPath, d->lock);
    delete d;
}

QString SingleInstance::lockFilePath() const
{
    return d->lockPath;
}

QString SingleInstance::serverName() const
{
    return d->socketName;
}

bool SingleInstance::usesAbstractName() const
{
    return d->abstractName;
}

SingleInstance::GuardError SingleInstance::guardError() const
{
    return d->guardError;
}

bool SingleInstance::isListening() const
{
#if defined(Q_OS_UNIX)
    return d->listener != -1;
#else
    return d->server && d->server->isListening();
#endif
}

void SingleInstance::setWaitLimit(int milliseconds)
{
    d->waitLimitMs = qMax(1, milliseconds);
}

int SingleInstance::waitLimit() const
{
    return d->waitLimitMs;
}

QByteArray SingleInstance::handOffMessage()
{
    return QByteArray(kHandOffMessage);
}

QByteArray SingleInstance::acknowledgement()
{
    return QByteArray(kAcknowledgement);
}

bool SingleInstance::anotherCopyRuns()
{
    if (d->decided)
        return d->otherRuns;
    d->decided = true;
    if (d->lockPath.isEmpty())
        return false; // nowhere private to meet: guardError() says why

    const Lock lock = takeLock(d->lockPath);
    if (lock.busy) {
        d->otherRuns = true;
        return true;
    }
    if (lock.handle == -1) {
        // Refusing to start would help nobody; the user is told instead.
        d->guardError = {GuardFailure::LockNotMade, QFileInfo(d->lockPath).absolutePath(), lock.error};
        return false;
    }
    d->lock = lock.handle;
    describeHolder(d->lock);
    startListening();
    return false;
}

#if defined(Q_OS_UNIX)
void SingleInstance::startListening()
{
    sockaddr_un address{};
    socklen_t length = 0;
    if (!socketAddress(d->socketName, d->abstractName, &address, &length))
        return; // a later start will say it cannot connect
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd == -1)
        return;
    const QByteArray path = QFile::encodeName(d->socketName);
    const auto bind = [&] { return ::bind(fd, reinterpret_cast<sockaddr *>(&address), length) == 0; };
    bool bound = bind();
    // Holding the lock means no copy listens here, so a socket file in the
    // way was left by a copy that crashed. (A name in the abstract namespace
    // goes with its process.)
    if (!bound && errno == EADDRINUSE && !d->abstractName) {
        ::unlink(path.constData());
        bound = bind();
    }
    // The folder keeps others out already; the socket itself admits its
    // owner only too, should the folder ever be opened. Nobody can connect
    // before listen(), so there is no moment with the socket open wider.
    if (bound && (d->abstractName || ::chmod(path.constData(), S_IRWXU) == 0) &&
        ::listen(fd, kMaxPeers) == 0) {
        d->listener = fd;
        d->accepting = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(d->accepting, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
        return;
    }
    if (bound && !d->abstractName)
        ::unlink(path.constData());
    ::close(fd);
    // Still the running copy: a later start will find the lock, fail to reach
    // this one and say so.
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(d->listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd == -1) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // nobody else waiting (or no descriptor to be had: the notifier calls again)
        }
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        if (d->peers.size() >= kMaxPeers)
            d->drop(d->peers.first());
        auto *peer = new Peer(fd, this);
        d->peers.append(peer);

        // A peer gets as long to say its piece as a later start waits for the
        // answer; one that stalls is dropped without holding anything up.
        QTimer::singleShot(d->waitLimitMs, peer, [this, peer] { d->drop(peer); });

        connect(&peer->readable, &QSocketNotifier::activated, peer, [this, peer] {
            const QByteArray expected = handOffMessage();
            char buffer[sizeof kHandOffMessage];
            // Never more than the rest of the message: what a peer sends
            // after it is not read, let alone acted on.
            const ssize_t n = ::recv(peer->fd, buffer, size_t(expected.size() - peer->received.size()), 0);
            if (n < 0 && (errno == EINTR || wouldBlock(errno)))
                return;
            if (n > 0)
                peer->received.append(buffer, qsizetype(n));
            // Hung up, failed, or said something else.
            if (n <= 0 || !expected.startsWith(peer->received)) {
                d->drop(peer);
                return;
            }
            if (peer->received.size() < expected.size())
                return;
            peer->readable.setEnabled(false);
            const QPointer<Peer> guard(peer);
            emit activationRequested(); // the window comes forward before the answer goes out
            if (!guard || peer->fd == -1)
                return;
            // Nothing else has been sent on this connection, so the answer
            // fits its buffer whole; a peer that has gone meanwhile is no
            // failure of the running copy's.
            const QByteArray answer = acknowledgement();
            (void)!::send(peer->fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
            d->drop(peer);
        });
    }
}

bool SingleInstance::handOff(HandOffError *error)
{
    auto fail = [error](Failure failure, const QString &detail = QString()) {
        if (error)
            *error = {failure, detail};
        return false;
    };
    if (error)
        *error = {};
    if (!d->otherRuns)
        return fail(Failure::NoRunningCopy);

    sockaddr_un address{};
    socklen_t length = 0;
    if (!socketAddress(d->socketName, d->abstractName, &address, &length))
        return fail(Failure::NotConnected, qt_error_string(ENAMETOOLONG));

    // Every wait below is a poll() against the one deadline: the socket never
    // blocks on its own.
    const QDeadlineTimer deadline(d->waitLimitMs);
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
            return fail(Failure::NotConnected, qt_error_string(errno));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), length) == 0)
            break;
        const int reason = errno;
        ::close(fd);
        fd = -1;
        const bool mayAppear =
            reason == ENOENT || reason == ECONNREFUSED || wouldBlock(reason) || reason == EINTR;
        if (!mayAppear || deadline.remainingTime() <= kConnectRetryMs)
            return fail(Failure::NotConnected, qt_error_string(reason));
        QThread::msleep(kConnectRetryMs);
    }
    // Anyone may take a name in the abstract namespace; the keystrokes go
    // to a copy of this user only.
    if (!peerIsThisUser(fd))
        return fail(Failure::NotConnected, qt_error_string(EACCES));

    const QByteArray message = handOffMessage();
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t n = ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n >= 0) {
            sent += qsizetype(n);
        } else if (errno != EINTR) {
            if (!wouldBlock(errno))
                return fail(Failure::NotSent, qt_error_string(errno));
            if (!waitFor(fd, POLLOUT, deadline))
                return fail(Failure::NotSent, qt_error_string(ETIMEDOUT));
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
            // Hung up without answering; the system's nearest words for that.
            return fail(Failure::NoAnswer, qt_error_string(ECONNRESET));
        } else if (errno != EINTR) {
            if (!wouldBlock(errno))
                return fail(Failure::NoAnswer, qt_error_string(errno));
            if (!waitFor(fd, POLLIN, deadline))
                return fail(Failure::NoAnswer, qt_error_string(ETIMEDOUT));
        }
    }
    if (answer != expected)
        return fail(Failure::UnexpectedAnswer);
    return true;
}

#elif defined(Q_OS_WIN)
void SingleInstance::startListening()
{
    d->server = new QLocalServer(this);
    // The pipe's access list admits only this user: the system's check of
    // who connects.
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    d->server->setMaxPendingConnections(kMaxPeers);
    connect(d->server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    d->server->listen(d->socketName);
    // Failing that, still the running copy: a later start will find the
    // lock, fail to reach this one and say so.
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = d->server->nextPendingConnection()) {
        d->peers.removeAll(nullptr);
        if (d->peers.size() >= kMaxPeers) {
            QLocalSocket *oldest = d->peers.takeFirst();
            oldest->abort();
            oldest->deleteLater();
        }
        d->peers.append(socket);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);

        // A peer gets as long to say its piece as a later start waits for the
        // answer; one that stalls is dropped without holding anything up.
        QTimer::singleShot(d->waitLimitMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });

        auto received = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        auto readMessage = [this, socket, received, answered] {
            if (*answered)
                return;
            const QByteArray expected = handOffMessage();
            received->append(socket->read(expected.size() - received->size()));
            if (!expected.startsWith(*received)) {
                socket->abort();
                socket->deleteLater();
                return;
            }
            if (received->size() < expected.size())
                return;
            *answered = true;
            const QPointer<QLocalSocket> guard(socket);
            emit activationRequested(); // the window comes forward before the answer goes out
            if (!guard)
                return;
            guard->write(acknowledgement());
            guard->disconnectFromServer(); // sends what is written, then closes
        };
        connect(socket, &QLocalSocket::readyRead, socket, readMessage);
        if (socket->bytesAvailable() > 0)
            readMessage();
    }
}

bool SingleInstance::handOff(HandOffError *error)
{
    auto fail = [error](Failure failure, const QString &detail = QString()) {
        if (error)
            *error = {failure, detail};
        return false;
    };
    if (error)
        *error = {};
    if (!d->otherRuns)
        return fail(Failure::NoRunningCopy);

    const QDeadlineTimer deadline(d->waitLimitMs);
    QLocalSocket socket;
    // The running copy may be a moment away from listening (it has just
    // taken the lock), so a missing pipe is tried again until the time is up.
    for (;;) {
        socket.connectToServer(d->socketName);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        const QLocalSocket::LocalSocketError error = socket.error();
        const bool mayAppear =
            error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
        if (!mayAppear || deadline.remainingTime() <= kConnectRetryMs)
            return fail(Failure::NotConnected, socket.errorString());
        socket.abort();
        QThread::msleep(kConnectRetryMs);
    }

    const QByteArray message = handOffMessage();
    if (socket.write(message) != message.size())
        return fail(Failure::NotSent, socket.errorString());
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
            return fail(Failure::NotSent, socket.errorString());
    }

    const QByteArray expected = acknowledgement();
    QByteArray answer;
    while (answer.size() < expected.size()) {
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            if (socket.bytesAvailable() == 0)
                return fail(Failure::NoAnswer, socket.errorString());
        }
        answer.append(socket.read(expected.size() - answer.size()));
        if (!expected.startsWith(answer))
            break;
    }
    if (answer != expected)
        return fail(Failure::UnexpectedAnswer);
    socket.disconnectFromServer();
    return true;
}
#endif
