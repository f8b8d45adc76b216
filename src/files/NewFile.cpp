#include "files/NewFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace NewFile {

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

std::optional<Failure> publish(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
        // Older kernels and some file systems do not know the flag; a hard
        // link refuses an existing name just as well.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return Failure::system(errno);
        if (::link(source.constData(), target.constData()) != 0)
            return Failure::system(errno);
        if (::unlink(source.constData()) != 0) {
            const int error = errno;
            ::unlink(target.constData());
            return Failure::system(error);
        }
    }
    syncFolderOf(to);
    return std::nullopt;
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.first(slash);
}

void syncFolderOf(const QString &path)
{
    // Without this a new name may be lost to a crash although the file's
    // content is on disk; the file is complete either way, so a folder that
    // cannot be synchronised is no failure.
    const int folder =
        ::open(QFile::encodeName(folderOf(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

Failure alreadyExists()
{
    return Failure::system(EEXIST);
}

} // namespace NewFile
