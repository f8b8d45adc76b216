#include "desktop/SingleInstance.h"

#include "desktop/HandOffSocket.h"
#include "desktop/InstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <memory>

namespace {

constexpr int kDefaultWaitLimitMs = 5000;

// One folder, one key, however it is named: through a link, or before and
// after it is made (the user's settings folder is made by the first save,
// while a copy that will save there runs). The part of the path that is
// there is resolved, and the rest put after it as it stands.
QString normalisedKey(const QString &key)
{
    QString existing = QDir::cleanPath(QFileInfo(key).absoluteFilePath());
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        if (info.path() == existing)
            break;
        rest = QLatin1Char('/') + info.fileName() + rest;
        existing = info.path();
    }
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    return (resolved.isEmpty() ? existing : resolved) + rest;
}

} // namespace

struct SingleInstance::Private {
    QString lockPath;
    HandOffSocket::Address socket;
    GuardError guardError;
    int waitLimitMs = kDefaultWaitLimitMs;
    bool decided = false;
    bool otherRuns = false;
    std::unique_ptr<InstanceLock> lock;
    std::unique_ptr<HandOffListener> listener;

    // Takes the lock when it is free, and then listens for later starts:
    // this copy is the running one from here on.
    InstanceLock::Outcome takeLock(SingleInstance &instance, std::optional<::Failure> *cause);
};

SingleInstance::SingleInstance(const QString &key, QObject *parent) : QObject(parent), d(new Private)
{
    const InstanceLock::Place place = InstanceLock::choosePlace();
    d->guardError = place.error;
    if (place.folder.isEmpty())
        return;
    QString identity = InstanceLock::userIdentity() + QLatin1Char('\n') + normalisedKey(key);
    if (place.mayBeShared)
        identity += QLatin1Char('\n') + QSysInfo::machineHostName();
    // 96 bits of the digest: unique enough, and short.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
    const QString base = QStringLiteral("dravolin-config-") + digest;
    d->lockPath = place.folder + QLatin1Char('/') + base + QStringLiteral(".lock");
    d->socket = HandOffSocket::address(place.folder, base);
}

SingleInstance::~SingleInstance()
{
    // The socket goes while the lock is still held: whoever takes the lock
    // next finds no socket of this copy's in the way.
    d->listener.reset();
    d->lock.reset();
    delete d;
}

QString SingleInstance::lockFilePath() const
{
    return d->lockPath;
}

QString SingleInstance::serverName() const
{
    return d->socket.name;
}

bool SingleInstance::usesAbstractName() const
{
    return d->socket.abstract;
}

SingleInstance::GuardError SingleInstance::guardError() const
{
    return d->guardError;
}

bool SingleInstance::isListening() const
{
    return d->listener && d->listener->isListening();
}

void SingleInstance::setWaitLimit(int milliseconds)
{
    d->waitLimitMs = qMax(1, milliseconds);
    if (d->listener)
        d->listener->setWaitLimit(d->waitLimitMs);
}

int SingleInstance::waitLimit() const
{
    return d->waitLimitMs;
}

QByteArray SingleInstance::handOffMessage(const QByteArray &activationToken)
{
    return HandOffSocket::message(activationToken);
}

QByteArray SingleInstance::acknowledgement()
{
    return HandOffSocket::acknowledgement();
}

bool SingleInstance::anotherCopyRuns()
{
    if (d->decided)
        return d->otherRuns;
    d->decided = true;
    if (d->lockPath.isEmpty())
        return false; // nowhere private to meet: guardError() says why

    std::optional<::Failure> cause;
    switch (d->takeLock(*this, &cause)) {
    case InstanceLock::Outcome::Busy:
        d->otherRuns = true;
        return true;
    case InstanceLock::Outcome::Failed:
        // Refusing to start would help nobody; the user is told instead.
        d->guardError = {GuardFailure::LockNotMade, QFileInfo(d->lockPath).absolutePath(), cause};
        return false;
    case InstanceLock::Outcome::Taken:
        return false;
    }
    return false;
}

InstanceLock::Outcome SingleInstance::Private::takeLock(SingleInstance &instance,
                                                        std::optional<::Failure> *cause)
{
    auto taken = std::make_unique<InstanceLock>(lockPath);
    const InstanceLock::Outcome outcome = taken->take(cause);
    if (outcome != InstanceLock::Outcome::Taken)
        return outcome;
    otherRuns = false;
    lock = std::move(taken);
    listener = std::make_unique<HandOffListener>(
        socket, [&instance](const QByteArray &token) { emit instance.activationRequested(token); });
    listener->setWaitLimit(waitLimitMs);
    // Failing that, still the running copy, but a later start will find
    // the lock and not reach this one: the user is told now why.
    if (const std::optional<::Failure> failure = listener->listen())
        guardError = {GuardFailure::NotListening,
                      socket.abstract ? QLatin1Char('@') + socket.name : socket.name, failure};
    return outcome;
}

std::optional<SingleInstance::HandOffError> SingleInstance::handOff(const QByteArray &activationToken)
{
    if (!d->otherRuns)
        return HandOffError{Failure::NoRunningCopy, std::nullopt};
    // The copy that held the lock may end between the question and the
    // hand-off (its window just closed): its socket is gone and nobody will
    // answer. Once its lock is free this start takes it and is the running
    // copy itself, rather than wait out the limit and report a copy that no
    // longer runs.
    const auto ended = [this] {
        std::optional<::Failure> ignored; // a lock that cannot be made is no copy's end
        return d->takeLock(*this, &ignored) == InstanceLock::Outcome::Taken;
    };
    return HandOffSocket::handOff(d->socket, d->waitLimitMs, activationToken, ended);
}
