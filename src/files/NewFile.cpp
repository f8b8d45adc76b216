#include "files/NewFile.h"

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

// Gives an open nameless file a name, never over an entry of that name;
// the system's description of the failure, or an empty text.
QString linkNameless(int descriptor, const QByteArray &target)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
        return QString();
#if defined(AT_EMPTY_PATH)
    // Without /proc; this one needs a privilege that root has.
    if (errno == ENOENT && ::linkat(descriptor, "", AT_FDCWD, target.constData(), AT_EMPTY_PATH) == 0)
        return QString();
#endif
    return lastSystemError();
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

Unnamed::Unnamed(const QString &folder)
{
#if defined(__linux__) && defined(O_TMPFILE)
    m_descriptor = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (m_descriptor >= 0)
        return;
    // Other errors are the folder's: it would refuse a named file as well.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        m_error = lastSystemError();
        return;
    }
#endif
    const Temporary temporary = createTemporary(folder);
    m_temporary = temporary.path;
    m_error = temporary.error;
}

Unnamed::~Unnamed()
{
#if !defined(Q_OS_WIN)
    if (m_descriptor >= 0)
        ::close(m_descriptor);
#endif
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

QString Unnamed::write(QByteArrayView bytes)
{
    if (!m_error.isEmpty())
        return m_error;
#if !defined(Q_OS_WIN)
    int descriptor = m_descriptor;
    if (descriptor < 0)
        descriptor = ::open(QFile::encodeName(m_temporary).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return lastSystemError();
    QString error;
    for (qsizetype done = 0; done < bytes.size() && error.isEmpty();) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        // A full disk first takes what fits and fails only on the next write.
        if (written <= 0)
            error = written < 0 ? lastSystemError() : qt_error_string(ENOSPC);
        else
            done += written;
    }
    if (error.isEmpty() && ::fsync(descriptor) != 0)
        error = lastSystemError();
    if (descriptor != m_descriptor)
        ::close(descriptor);
    return error;
#else
    QFile file(m_temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size())
        return file.errorString();
    return QString();
#endif
}

QString Unnamed::publish(const QString &to)
{
    if (!m_error.isEmpty())
        return m_error;
#if !defined(Q_OS_WIN)
    if (m_descriptor >= 0) {
        const QString error = linkNameless(m_descriptor, QFile::encodeName(to));
        if (error.isEmpty())
            syncFolder(QFileInfo(to).absolutePath());
        return error;
    }
#endif
    const QString error = NewFile::publish(m_temporary, to);
    if (error.isEmpty())
        m_temporary.clear();
    return error;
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
