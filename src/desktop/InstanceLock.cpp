#include "desktop/InstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Makes the folder, for this user alone, unless there is one.
std::optional<Failure> makeFolder(const QString &dir)
{
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST)
        return Failure::system(errno);
    return std::nullopt;
}

} // namespace

// Anything looser than this user's own would let others plant or steal the
// lock and the socket.
bool InstanceLock::isPrivateFolder(const QString &dir)
{
    struct stat st {
    };
    if (dir.isEmpty() || ::lstat(QFile::encodeName(dir).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString InstanceLock::ownFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/dravolin-config");
}

std::optional<Failure> InstanceLock::makeOwnFolder()
{
    const QString own = ownFolder();
    std::optional<Failure> cause = makeFolder(QFileInfo(own).path());
    if (!cause)
        cause = makeFolder(own);
    return cause;
}

// The user's runtime directory when it is private. Otherwise a folder of the
// program's own in the user's cache folder, which also stands in for a
// missing runtime folder (SessionEnvironment): under /tmp, where the usual
// stand-in goes, every program of the user's would meet, and another user
// can make the folder first.
InstanceLock::Place InstanceLock::choosePlace()
{
    // As the environment says, not through Qt: without the variable Qt makes
    // and names that stand-in under /tmp, and says so on the error output.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString own = ownFolder();
    if (QDir::isAbsolutePath(runtime) && QDir::cleanPath(runtime) != own && isPrivateFolder(runtime))
        return {runtime, false, {}};
    // A home folder, and so its cache folder, may be shared by several machines.
    const std::optional<Failure> cause = makeOwnFolder();
    if (isPrivateFolder(own))
        return {own, true, {}};
    return {QString(), false, {SingleInstance::GuardFailure::NoPrivateFolder, own, cause}};
}

QString InstanceLock::userIdentity()
{
    return QString::number(::geteuid());
}

InstanceLock::Outcome InstanceLock::take(std::optional<Failure> *cause)
{
    const QByteArray name = QFile::encodeName(m_path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            *cause = Failure::system(errno);
            return Outcome::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Outcome::Busy;
            *cause = Failure::system(error);
            return Outcome::Failed;
        }
        // A copy that ends removes its lock file while it still holds the
        // lock; a lock won on the file it removed would keep nobody out.
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fd = fd;
            break;
        }
        ::close(fd);
    }
    if (m_fd == -1) {
        *cause = Failure::system(EAGAIN);
        return Outcome::Failed;
    }

    // Who holds the lock, for whoever looks. The lock holds without it, on a
    // full disk say, so a failure to write it is no failure. The name is the
    // one the program was started by, as the application object would give
    // it: the lock is taken before there is one.
    const QByteArray text = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                            QByteArray(program_invocation_short_name) + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(m_fd, 0) == 0)
        (void)!::write(m_fd, text.constData(), size_t(text.size()));
    return Outcome::Taken;
}

InstanceLock::~InstanceLock()
{
    if (m_fd == -1)
        return;
    // The name goes first, while the lock is still held (see take()).
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}
