#include "files/GuardedFile.h"

#include "files/NamelessFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace GuardedFile {

namespace {

// The kernel allows 40 links on one path; a chain that long is a loop.
constexpr int MaxLinks = 40;

// The path after the links its last part names, each of them checked: a
// link is followed only when it belongs to the user running the program or
// to root. Anybody else's link in a folder both of them may write to could
// otherwise send this program's reads and writes wherever that user likes.
// Links among the folders above are the system's affair, as everywhere.
std::optional<Failure> resolve(const QString &path, QByteArray &resolved)
{
    QByteArray current = QFile::encodeName(path);
    for (int hops = 0; hops <= MaxLinks; ++hops) {
        struct stat st;
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            // Not there, or no link: whoever opens it meets what it is.
            resolved = current;
            return std::nullopt;
        }
        if (st.st_uid != ::geteuid() && st.st_uid != 0)
            return Failure::refused(Failure::Refusal::UntrustedLink);
        std::vector<char> target(std::max<qint64>(st.st_size, 255) + 1);
        const ssize_t length = ::readlink(current.constData(), target.data(), target.size());
        if (length < 0)
            return Failure::system(errno);
        const QByteArray next(target.data(), length);
        if (next.startsWith('/')) {
            current = next;
        } else {
            const qsizetype slash = current.lastIndexOf('/');
            current = (slash < 0 ? QByteArray() : current.first(slash + 1)) + next;
        }
    }
    return Failure::system(ELOOP);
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
        return Failure::system(EISDIR);
    return Failure::refused(Failure::Refusal::NotRegular);
}

std::optional<Failure> readOpened(int fd, qint64 maxBytes, QByteArray &bytes, Stamp *stamp)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return Failure::system(errno);
    fillStamp(stamp, st);
    if (!S_ISREG(st.st_mode))
        return notRegular(st);
    if (st.st_size > maxBytes)
        return Failure::refused(Failure::Refusal::TooLarge);
    // Room for what the file holds and one byte more, which shows a file
    // that grew meanwhile; such a file is read on up to one byte past the
    // bound, which shows one that grew past it. Room for the bound from the
    // start would cost every small file a large buffer.
    const qsizetype limit = qsizetype(maxBytes) + 1;
    bytes.resize(qMin<qsizetype>(qsizetype(st.st_size) + 1, limit));
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done == limit)
                break;
            bytes.resize(qMin<qsizetype>(2 * done, limit));
        }
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            bytes.clear();
            return Failure::system(error);
        }
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    if (done > maxBytes) {
        bytes.clear();
        return Failure::refused(Failure::Refusal::TooLarge);
    }
    // The stamp keeps the bytes themselves, shared with the caller's copy:
    // comparing them later is exact, and costs nothing until then, where
    // hashing them cost a fortieth of reading a typical env.ini.
    if (stamp) {
        stamp->read = true;
        stamp->content = bytes;
    }
    return std::nullopt;
}

// The new content's inode takes the owner, the group and the mode of the
// file it replaces: a save by root of another user's file must leave it that
// user's. A user who may write the file but not give it away keeps what the
// system lets him keep.
std::optional<Failure> takeOver(int fd, const struct stat &old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0 &&
        errno != EPERM)
        return Failure::system(errno);
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return Failure::system(errno);
    return std::nullopt;
}

} // namespace

std::optional<Failure> read(const QString &path, qint64 maxBytes, QByteArray &bytes, Stamp *stamp)
{
    if (stamp)
        *stamp = Stamp();
    bytes.clear();
    QByteArray target;
    if (std::optional<Failure> failure = resolve(path, target)) {
        if (stamp)
            stamp->exists = true;
        return failure;
    }
    // Looked at before it is opened: opening a device may already do
    // something, and a FIFO's reader waits for a writer.
    struct stat st;
    if (::stat(target.constData(), &st) != 0)
        return Failure::system(errno);
    fillStamp(stamp, st);
    if (!S_ISREG(st.st_mode))
        return notRegular(st);
    // Without blocking, and not through a link put in its place meanwhile.
    const int fd = ::open(target.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? Failure::refused(Failure::Refusal::UntrustedLink) : Failure::system(errno);
    std::optional<Failure> failure = readOpened(fd, maxBytes, bytes, stamp);
    ::close(fd);
    return failure;
}

std::optional<Failure> replace(const QString &path, QByteArrayView bytes)
{
    QByteArray target;
    if (std::optional<Failure> failure = resolve(path, target))
        return failure;
    struct stat old;
    const bool existing = ::lstat(target.constData(), &old) == 0;
    // A FIFO or a device is somebody's on purpose, and renaming over it
    // would take it away; writing into it is no save.
    if (existing && !S_ISREG(old.st_mode))
        return notRegular(old);
    if (existing) {
        // Renaming over a file replaces it whatever its mode, and root passes
        // every access check: a file without any write permission is the
        // user's wish not to have it written, for root as well.
        if ((old.st_mode & 0222) == 0)
            return Failure::refused(Failure::Refusal::ReadOnly);
        // The system's own answer for the rest: a file of another user's, a
        // read-only mount.
        if (::access(target.constData(), W_OK) != 0)
            return Failure::system(errno);
    }
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : target.first(slash);
    NamelessFile file;
    if (std::optional<Failure> failure = file.open(QFile::decodeName(folder)))
        return failure;
    // Owner and mode before the bytes, so that they are as durable as those.
    if (existing)
        if (std::optional<Failure> failure = takeOver(file.descriptor(), old))
            return failure;
    if (std::optional<Failure> failure = file.write(bytes))
        return failure;
    return file.replace(QFile::decodeName(target));
}

bool Stamp::sameContent(const Stamp &other) const
{
    if (!read || !other.read)
        return *this == other;
    return exists == other.exists && regular == other.regular && size == other.size &&
           content == other.content;
}

std::optional<Failure> checkForOpen(const QString &path, qint64 maxBytes, bool folder)
{
    const QByteArray name = QFile::encodeName(path);
    const auto kindOf = [folder](const struct stat &st) -> std::optional<Failure> {
        if (folder)
            return S_ISDIR(st.st_mode)   ? std::nullopt
                   : S_ISREG(st.st_mode) ? std::optional(Failure::system(ENOTDIR))
                                         : std::optional(Failure::refused(Failure::Refusal::NotRegular));
        return S_ISREG(st.st_mode) ? std::nullopt : std::optional(notRegular(st));
    };
    // Looked at first: opening a device may already do something.
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return std::nullopt;
    if (std::optional<Failure> wrong = kindOf(st))
        return wrong;
    // Then opened without blocking and looked at again, should another
    // entry have taken the name meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return std::nullopt;
    const int looked = ::fstat(fd, &st);
    ::close(fd);
    if (looked != 0)
        return std::nullopt;
    if (std::optional<Failure> wrong = kindOf(st))
        return wrong;
    if (!folder && st.st_size > maxBytes)
        return Failure::refused(Failure::Refusal::TooLarge);
    return std::nullopt;
}

Stamp stampOf(const QString &path, qint64 maxBytes)
{
    QByteArray bytes;
    Stamp stamp;
    // A file that cannot be read is told by what the stamp could see of it.
    (void)read(path, maxBytes, bytes, &stamp);
    return stamp;
}

} // namespace GuardedFile
