#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <memory>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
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

// Only a process of this user may hand off. The socket's permissions already
// keep others out, but root and misconfigured directories get past those, so
// the kernel's word on who connected is what counts.
bool peerIsThisUser(qintptr descriptor)
{
#if defined(Q_OS_LINUX)
    struct ucred credentials {
    };
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return false;
    return credentials.uid == ::geteuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(descriptor), &uid, &gid) != 0)
        return false;
    return uid == ::geteuid();
#else
    // Windows: the pipe is created with an access list that admits only this
    // user (QLocalServer::UserAccessOption), which is the system's check.
    Q_UNUSED(descriptor);
    return true;
#endif
}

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
    QLocalServer *server = nullptr;
    QList<QPointer<QLocalSocket>> peers; // in the order they connected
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
    // A socket's path has room for about a hundred bytes only, and Qt binds
    // the socket under a longer temporary name beside it first (the name and
    // "-XXXXXX/s") before it gives it its permissions and its name.
    constexpr qsizetype temporarySuffix = 16;
    if (QFile::encodeName(d->socketName).size() + temporarySuffix >=
        qsizetype(sizeof(sockaddr_un::sun_path))) {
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
    // The server and the peers' sockets go first: their clean-up counts on d.
    delete d->server;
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
    return d->server && d->server->isListening();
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

void SingleInstance::startListening()
{
    d->server = new QLocalServer(this);
    d->server->setSocketOptions(d->abstractName ? QLocalServer::AbstractNamespaceOption
                                                : QLocalServer::UserAccessOption);
    d->server->setMaxPendingConnections(kMaxPeers);
    connect(d->server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    if (d->server->listen(d->socketName))
        return;
    // Holding the lock means no copy listens here, so a socket file in the
    // way was left by a copy that crashed. (A name in the abstract namespace
    // goes with its process.)
    if (!d->abstractName && d->server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(d->socketName);
        if (d->server->listen(d->socketName))
            return;
    }
    // Still the running copy: a later start will find the lock, fail to reach
    // this one and say so.
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = d->server->nextPendingConnection()) {
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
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
    if (d->abstractName)
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    // The running copy may be a moment away from listening (it has just
    // taken the lock), so a refused or missing socket is tried again until
    // the time is up.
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
    // Anyone may take a name in the abstract namespace; the keystrokes go
    // to a copy of this user only.
    if (!peerIsThisUser(socket.socketDescriptor()))
        return fail(Failure::NotConnected, qt_error_string(EACCES));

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
