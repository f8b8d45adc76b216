#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <memory>

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

// The running copy talks to nobody but a later start of itself, so the
// conversation is fixed: one message carrying the keystrokes of the hand-off,
// one answer once they have been acted on. A version tag in front keeps a
// future copy from mistaking an older one's message for garbage silently.
constexpr char kHandOffMessage[] = "dravolin-config/1 keys:% R\n";
constexpr char kAcknowledgement[] = "dravolin-config/1 done\n";

constexpr int kDefaultWaitLimitMs = 5000;
// A same-user peer could still open connections without end; a handful is
// more than the hand-off ever needs.
constexpr int kMaxPeers = 8;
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

// The user's runtime directory, or empty when there is none that is truly
// private: a directory others can enter or write to would let them plant or
// steal the lock and the socket.
QString privateRuntimeDirectory()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        return {};
#if defined(Q_OS_UNIX)
    struct stat st {
    };
    if (::lstat(QFile::encodeName(dir).constData(), &st) != 0)
        return {};
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return {};
#else
    QDir().mkpath(dir);
#endif
    return dir;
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
    int waitLimitMs = kDefaultWaitLimitMs;
    bool decided = false;
    bool otherRuns = false;
    std::unique_ptr<QLockFile> lock;
    QLocalServer *server = nullptr;
    int peers = 0;
};

SingleInstance::SingleInstance(const QString &key, QObject *parent) : QObject(parent), d(new Private)
{
    const QString dir = privateRuntimeDirectory();
    if (dir.isEmpty())
        return;
    const QByteArray identity = (userIdentity() + QLatin1Char('\n') + normalisedKey(key)).toUtf8();
    // 96 bits of the digest: unique enough, and short enough for the socket
    // path limit of about a hundred bytes.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(24));
    const QString base = QStringLiteral("dravolin-config-") + digest;
    d->lockPath = dir + QLatin1Char('/') + base + QStringLiteral(".lock");
#if defined(Q_OS_UNIX)
    d->socketName = dir + QLatin1Char('/') + base + QStringLiteral(".sock");
#else
    d->socketName = base;
#endif
}

SingleInstance::~SingleInstance()
{
    // The server and the peers' sockets go first: their clean-up counts on d.
    delete d->server;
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
        return false; // nowhere private to meet: this copy runs on its own

    d->lock = std::make_unique<QLockFile>(d->lockPath);
    // Never take a lock over for its age: a copy may run for days. QLockFile
    // still takes over a lock whose process has died, which is what lets a
    // start follow a crash.
    d->lock->setStaleLockTime(0);
    if (d->lock->tryLock(0)) {
        startListening();
        return false;
    }
    if (d->lock->error() == QLockFile::LockFailedError) {
        d->lock.reset();
        d->otherRuns = true;
        return true;
    }
    // The lock file cannot be made at all (a full disk, a broken directory):
    // refusing to start would help nobody, so this copy runs unguarded.
    d->lock.reset();
    return false;
}

void SingleInstance::startListening()
{
    d->server = new QLocalServer(this);
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    d->server->setMaxPendingConnections(kMaxPeers);
    connect(d->server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    if (d->server->listen(d->socketName))
        return;
    // Holding the lock means no copy listens here, so a socket in the way was
    // left by a copy that crashed.
    if (d->server->serverError() == QAbstractSocket::AddressInUseError) {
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
        if (d->peers >= kMaxPeers || !peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++d->peers;
        connect(socket, &QObject::destroyed, this, [this] { --d->peers; });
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
