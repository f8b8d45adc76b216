#include "files/GuardedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#else
#include <QDateTime>
#include <QSaveFile>
#endif

namespace GuardedFile {

namespace {

// The stamp tells whether another program changed the file since it was
// read; with the size and the time beside it, a fast 64-bit hash of the
// bytes is ample, and a cryptographic one would cost more than the reading.
QByteArray hashOf(QByteArrayView bytes)
{
    const size_t h = qHashBits(bytes.data(), size_t(bytes.size()), 0);
    return QByteArray(reinterpret_cast<const char *>(&h), sizeof h);
}

Failure failed(Failure::Kind kind, const QString &description = QString())
{
    return {kind, description};
}

#if defined(Q_OS_UNIX)

Failure systemFailure(int error)
{
    return failed(Failure::Kind::System, qt_error_string(error));
}

// The kernel allows 40 links on one path; a chain that long is a loop.
constexpr int MaxLinks = 40;

// The path after the links its last part names, each of them checked: a
// link is followed only when it belongs to the user running the program or
// to root. Anybody else's link in a folder both of them may write to could
// otherwise send this program's reads and writes wherever that user likes.
// Links among the folders above are the system's affair, as everywhere.
bool resolve(const QString &path, QByteArray &resolved, Failure &failure)
{
    QByteArray current = QFile::encodeName(path);
    for (int hops = 0; hops <= MaxLinks; ++hops) {
        struct stat st;
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            // Not there, or no link: whoever opens it meets what it is.
            resolved = current;
            return true;
        }
        if (st.st_uid != ::geteuid() && st.st_uid != 0) {
            failure = failed(Failure::Kind::UntrustedLink);
            return false;
        }
        std::vector<char> target(std::max<qint64>(st.st_size, 255) + 1);
        const ssize_t length = ::readlink(current.constData(), target.data(), target.size());
        if (length < 0) {
            failure = systemFailure(errno);
            return false;
        }
        const QByteArray next(target.data(), length);
        if (next.startsWith('/')) {
            current = next;
        } else {
            const qsizetype slash = current.lastIndexOf('/');
            current = (slash < 0 ? QByteArray() : current.first(slash + 1)) + next;
        }
    }
    failure = systemFailure(ELOOP);
    return false;
}

void fillStamp(Stamp *stamp, const struct stat &st)
{
    if (!stamp)
        return;
    stamp->exists = true;
    stamp->regular = S_ISREG(st.st_mode);
    stamp->size = stamp->regular ? qint64(st.st_size) : -1;
    stamp->modified = stamp->regular ? qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : 0;
}

// What a file of the wrong kind is called: a folder as the system calls it
// (as any program opening it would say), everything else by its kind.
Failure notRegular(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return systemFailure(EISDIR);
    return failed(Failure::Kind::NotRegular);
}

bool readOpened(int fd, qint64 maxBytes, QByteArray &bytes, Stamp *stamp, Failure &failure)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        failure = systemFailure(errno);
        return false;
    }
    fillStamp(stamp, st);
    if (!S_ISREG(st.st_mode)) {
        failure = notRegular(st);
        return false;
    }
    if (st.st_size > maxBytes) {
        failure = failed(Failure::Kind::TooLarge);
        return false;
    }
    // One byte more than the bound shows a file that grew past it meanwhile.
    bytes.resize(qsizetype(maxBytes) + 1);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failure = systemFailure(errno);
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    if (done > maxBytes) {
        failure = failed(Failure::Kind::TooLarge);
        bytes.clear();
        return false;
    }
    if (stamp)
        stamp->hash = hashOf(bytes);
    return true;
}

bool writeAll(int fd, QByteArrayView bytes, Failure &failure)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        // A full disk first takes what fits and fails only on the next write,
        // which then says why.
        if (written <= 0) {
            failure = systemFailure(written < 0 ? errno : ENOSPC);
            return false;
        }
        done += written;
    }
    return true;
}

// The new content's inode takes the owner, the group and the mode of the
// file it replaces: a save by root of another user's file must leave it that
// user's. A user who may write the file but not give it away keeps what the
// system lets him keep.
bool takeOver(int fd, const struct stat &old, Failure &failure)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0 &&
        errno != EPERM) {
        failure = systemFailure(errno);
        return false;
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
        failure = systemFailure(errno);
        return false;
    }
    return true;
}

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The new content gets a name beside the file only for the moment between
// being complete and renamed over it: the system cannot give an unnamed file
// a name that is taken. The name is always the same, so that a save stopped
// in that moment leaves one file, which the next save clears away.
QByteArray stagingName(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return target.first(slash + 1) + '.' + target.sliced(slash + 1) + ".saving";
}

// Gives the open unnamed file the name; false with errno set when it cannot.
bool linkUnnamed(int fd, const QByteArray &name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
#if defined(AT_EMPTY_PATH)
    // Without /proc; this one needs a privilege that root has.
    if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0)
        return true;
#endif
    return false;
}

#endif

} // namespace

#if defined(Q_OS_UNIX)

bool read(const QString &path, qint64 maxBytes, QByteArray &bytes, Stamp *stamp, Failure *failure)
{
    Failure ignored;
    Failure &result = failure ? *failure : ignored;
    if (stamp)
        *stamp = Stamp();
    bytes.clear();
    QByteArray target;
    if (!resolve(path, target, result)) {
        if (stamp)
            stamp->exists = true;
        return false;
    }
    // Looked at before it is opened: opening a device may already do
    // something, and a FIFO's reader waits for a writer.
    struct stat st;
    if (::stat(target.constData(), &st) != 0) {
        const int error = errno;
        result = error == ENOENT || error == ENOTDIR ? failed(Failure::Kind::NotFound, qt_error_string(error))
                                                     : systemFailure(error);
        return false;
    }
    fillStamp(stamp, st);
    if (!S_ISREG(st.st_mode)) {
        result = notRegular(st);
        return false;
    }
    // Without blocking, and not through a link put in its place meanwhile.
    const int fd = ::open(target.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            result = failed(Failure::Kind::NotFound, qt_error_string(error));
        else if (error == ELOOP)
            result = failed(Failure::Kind::UntrustedLink);
        else
            result = systemFailure(error);
        return false;
    }
    const bool done = readOpened(fd, maxBytes, bytes, stamp, result);
    ::close(fd);
    return done;
}

bool replace(const QString &path, QByteArrayView bytes, Failure *failure)
{
    Failure ignored;
    Failure &result = failure ? *failure : ignored;
    QByteArray target;
    if (!resolve(path, target, result))
        return false;
    struct stat old;
    const bool existing = ::lstat(target.constData(), &old) == 0;
    // A FIFO or a device is somebody's on purpose, and renaming over it
    // would take it away; writing into it is no save.
    if (existing && !S_ISREG(old.st_mode)) {
        result = notRegular(old);
        return false;
    }
    // Renaming over a file replaces it whatever its mode, and root passes
    // every access check: a file without any write permission is the user's
    // wish not to have it written, for root as well.
    if (existing && S_ISREG(old.st_mode) &&
        ((old.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0)) {
        result = failed(Failure::Kind::ReadOnly);
        return false;
    }
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : target.first(slash);
    const QByteArray staging = stagingName(target);
    // What an earlier save left when stopped at the wrong moment; never
    // followed, whatever it is.
    ::unlink(staging.constData());

    int fd = -1;
    bool named = false;
#if defined(O_TMPFILE)
    fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        result = systemFailure(errno);
        return false;
    }
#endif
    if (fd < 0) {
        // A file system without unnamed files: the content is written under
        // the staging name, which is all a stopped save can leave.
        fd = ::open(staging.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            result = systemFailure(errno);
            return false;
        }
        named = true;
    }
    const auto giveUp = [&] {
        ::close(fd);
        if (named)
            ::unlink(staging.constData());
        return false;
    };
    if (!writeAll(fd, bytes, result))
        return giveUp();
    if (existing && S_ISREG(old.st_mode) && !takeOver(fd, old, result))
        return giveUp();
    if (::fsync(fd) != 0) {
        result = systemFailure(errno);
        return giveUp();
    }
    if (!named) {
        if (!linkUnnamed(fd, staging)) {
            result = systemFailure(errno);
            return giveUp();
        }
        named = true;
    }
    if (::rename(staging.constData(), target.constData()) != 0) {
        result = systemFailure(errno);
        return giveUp();
    }
    ::close(fd);
    syncFolder(folder);
    return true;
}

#else

bool read(const QString &path, qint64 maxBytes, QByteArray &bytes, Stamp *stamp, Failure *failure)
{
    Failure ignored;
    Failure &result = failure ? *failure : ignored;
    if (stamp)
        *stamp = Stamp();
    bytes.clear();
    const QFileInfo info(path);
    if (!info.exists()) {
        result = failed(Failure::Kind::NotFound);
        return false;
    }
    if (stamp) {
        stamp->exists = true;
        stamp->regular = info.isFile();
        stamp->size = info.size();
        stamp->modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
    }
    if (!info.isFile()) {
        result = failed(Failure::Kind::NotRegular);
        return false;
    }
    if (info.size() > maxBytes) {
        result = failed(Failure::Kind::TooLarge);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result = failed(Failure::Kind::System, file.errorString());
        return false;
    }
    bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        result = failed(Failure::Kind::TooLarge);
        bytes.clear();
        return false;
    }
    if (stamp)
        stamp->hash = hashOf(bytes);
    return true;
}

bool replace(const QString &path, QByteArrayView bytes, Failure *failure)
{
    Failure ignored;
    Failure &result = failure ? *failure : ignored;
    const QFileInfo existing(path);
    if (existing.isFile() && !existing.isWritable()) {
        result = failed(Failure::Kind::ReadOnly);
        return false;
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        result = failed(Failure::Kind::System, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

#endif

Stamp stampOf(const QString &path, qint64 maxBytes)
{
    QByteArray bytes;
    Stamp stamp;
    read(path, maxBytes, bytes, &stamp);
    return stamp;
}

} // namespace GuardedFile
