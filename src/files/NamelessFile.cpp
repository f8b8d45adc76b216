#include "files/NamelessFile.h"

#include "files/NewFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the open nameless file a name, never over an entry of that name;
// false with errno set when it cannot.
bool linkNameless(int descriptor, const QByteArray &name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    // Without /proc; this one needs a privilege that root has.
    return errno == ENOENT && ::linkat(descriptor, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0;
}

// A file replaced over its old one gets a name beside it only for the moment
// between being complete and renamed over it: the system cannot give a
// nameless file a name that is taken. The name is new each time, so that
// nobody can take it in advance: in a folder others may write to, whatever
// they leave under a name never stands in a save's way.
QByteArray stagingName(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return target.first(slash + 1) + '.' + target.sliced(slash + 1) + '.' +
           QByteArray::number(QRandomGenerator::system()->generate64(), 36) + ".saving";
}

// Whether the name is one a save of the target gives its file for that
// moment: ours now, or the single fixed one of earlier versions.
bool isStagingName(const QByteArray &name, const QByteArray &targetName)
{
    const QByteArray prefix = '.' + targetName + '.';
    if (name == prefix + "saving")
        return true;
    return name.startsWith(prefix) && name.endsWith(".saving") && name.size() > prefix.size() + 7;
}

// Removes what saves of the target left when stopped in that moment, and
// only that: regular files of the user's own that no save holds open (a
// save holds a lock on its file until it is done). Another user's entry,
// whatever it is, stays as it is; it is not in the way of any name we use.
void removeLeftovers(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : target.first(slash);
    const QByteArray targetName = target.sliced(slash + 1);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const struct dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isStagingName(name, targetName))
            continue;
        const QByteArray path = folder + '/' + name;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

NamelessFile::~NamelessFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

std::optional<Failure> NamelessFile::open(const QString &folder)
{
    const QByteArray where = QFile::encodeName(folder);
    m_descriptor = ::open(where.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (m_descriptor >= 0)
        return std::nullopt;
    // These say the file system has no nameless files; any other error is
    // the folder's, which would refuse a named file as well.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return Failure::system(errno);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name =
            where + "/.dravolin-" + QByteArray::number(QRandomGenerator::system()->generate64(), 36) + ".tmp";
        m_descriptor = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_descriptor >= 0) {
            m_temporary = name;
            return std::nullopt;
        }
        if (errno != EEXIST)
            return Failure::system(errno);
    }
    return Failure::system(EEXIST);
}

std::optional<Failure> NamelessFile::write(QByteArrayView bytes)
{
    if (m_descriptor < 0)
        return Failure::system(EBADF);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(m_descriptor, bytes.data() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        // A full disk first takes what fits and fails only on the next
        // write, which then says why.
        if (written <= 0)
            return Failure::system(written < 0 ? errno : ENOSPC);
        done += written;
    }
    if (::fsync(m_descriptor) != 0)
        return Failure::system(errno);
    return std::nullopt;
}

std::optional<Failure> NamelessFile::publish(const QString &to)
{
    if (m_descriptor < 0)
        return Failure::system(EBADF);
    const QByteArray target = QFile::encodeName(to);
    if (m_temporary.isEmpty()) {
        if (!linkNameless(m_descriptor, target))
            return Failure::system(errno);
        NewFile::syncFolderOf(to);
        return std::nullopt;
    }
    if (const std::optional<Failure> failure = NewFile::publish(QFile::decodeName(m_temporary), to))
        return failure;
    m_temporary.clear();
    return std::nullopt;
}

std::optional<Failure> NamelessFile::replace(const QString &to)
{
    if (m_descriptor < 0)
        return Failure::system(EBADF);
    const QByteArray target = QFile::encodeName(to);
    if (m_temporary.isEmpty()) {
        removeLeftovers(target);
        // Held until the file is closed: a save that meets this file under
        // its staging name leaves it alone.
        if (::flock(m_descriptor, LOCK_EX) != 0)
            return Failure::system(errno);
        QByteArray staging = stagingName(target);
        int attempt = 0;
        while (!linkNameless(m_descriptor, staging)) {
            if (errno != EEXIST || ++attempt == 16)
                return Failure::system(errno);
            staging = stagingName(target);
        }
        if (::rename(staging.constData(), target.constData()) != 0) {
            const int error = errno;
            ::unlink(staging.constData());
            return Failure::system(error);
        }
    } else {
        if (::rename(m_temporary.constData(), target.constData()) != 0)
            return Failure::system(errno);
        m_temporary.clear();
    }
    NewFile::syncFolderOf(to);
    return std::nullopt;
}
