#include "platform/NewFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace NewFile {

namespace {

// The system's description of the last failed call.
QString lastSystemError()
{
#if defined(Q_OS_WIN)
    return qt_error_string(int(GetLastError()));
#else
    return qt_error_string(errno);
#endif
}

#if !defined(Q_OS_WIN)
// After the rename the folder holds the new name; without this it may be lost
// to a crash although the file's content is on disk. The file is complete
// either way, so a folder that cannot be synchronised is no failure.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The rename itself; the system's description of its failure, or an empty text.
QString renameWithoutReplacing(const QByteArray &source, const QByteArray &target)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return QString();
    // Older kernels and some file systems do not know the flag; a hard link
    // refuses an existing name just as well.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return lastSystemError();
#endif
    if (::link(source.constData(), target.constData()) != 0)
        return lastSystemError();
    if (::unlink(source.constData()) != 0) {
        const QString error = lastSystemError();
        ::unlink(target.constData());
        return error;
    }
    return QString();
}
#endif

} // namespace

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

Temporary createTemporary(const QString &folder)
{
    QString error;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate =
            QStringLiteral("%1/.dravolin-%2.tmp")
                .arg(folder, QString::number(QRandomGenerator::system()->generate64(), 36));
        QFile file(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            return {candidate, QString()};
        }
        error = file.errorString();
        if (!entryExists(candidate))
            break; // not a clash of names: the folder refuses the file
    }
    return {QString(), error};
}

QString publish(const QString &from, const QString &to)
{
#if defined(Q_OS_WIN)
    // Without MOVEFILE_REPLACE_EXISTING the move refuses an existing target;
    // MOVEFILE_WRITE_THROUGH returns only once the move is on disk.
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(source.utf16()), reinterpret_cast<LPCWSTR>(target.utf16()),
                     MOVEFILE_WRITE_THROUGH))
        return lastSystemError();
    return QString();
#else
    const QString error = renameWithoutReplacing(QFile::encodeName(from), QFile::encodeName(to));
    if (error.isEmpty())
        syncFolder(QFileInfo(to).absolutePath());
    return error;
#endif
}

QString alreadyExists()
{
#if defined(Q_OS_WIN)
    return qt_error_string(ERROR_FILE_EXISTS);
#else
    return qt_error_string(EEXIST);
#endif
}

} // namespace NewFile
