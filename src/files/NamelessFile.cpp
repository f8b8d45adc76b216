#include "files/NamelessFile.h"

#include "files/NewFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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
// nameless file a name that is taken. The name is always the same, so that
// a save stopped in that moment leaves one file, which the next save clears
// away.
QByteArray stagingName(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return target.first(slash + 1) + '.' + target.sliced(slash + 1) + ".saving";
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
        const QByteArray staging = stagingName(target);
        // What an earlier save left when stopped at the wrong moment; never
        // followed, whatever it is.
        ::unlink(staging.constData());
        if (!linkNameless(m_descriptor, staging))
            return Failure::system(errno);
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
