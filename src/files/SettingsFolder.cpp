#include "files/SettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace SettingsFolder {

namespace {

const QString kEnvFile = QStringLiteral("env.ini");
const QString kUserFolderName = QStringLiteral("dravolin");

bool holdsEnvFile(const QString &folder)
{
    return QFileInfo(QDir(folder).filePath(kEnvFile)).isFile();
}

} // namespace

Folders choose(const QString &programFolder, bool programFolderWritable, const QString &configHome,
               const QString &explicitFolder)
{
    if (!explicitFolder.isEmpty())
        return {explicitFolder, explicitFolder};
    // Without a configuration folder of the user's there is nowhere else to
    // go; a save beside the program then fails and says why.
    if (programFolderWritable || configHome.isEmpty())
        return {programFolder, programFolder};
    const QString user = QDir(configHome).filePath(kUserFolderName);
    if (holdsEnvFile(user) || !holdsEnvFile(programFolder))
        return {user, user};
    return {programFolder, user};
}

Folders locate(const QString &programFolder, const QString &configHome, const QString &explicitFolder)
{
    return choose(programFolder, explicitFolder.isEmpty() && isWritable(programFolder), configHome,
                  explicitFolder);
}

bool isWritable(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // The kernel's own answer, which also knows read-only mounts and access
    // lists; creating a file in a folder takes both write and search rights.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

std::optional<Failure> make(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    if (QFileInfo(path).isDir())
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), S_IRWXU) == 0)
        return std::nullopt;
    int error = errno;
    // The folders above first, when they are what is missing.
    const QString parent = QFileInfo(path).path();
    if (error == ENOENT && parent != path) {
        if (std::optional<Failure> failure = make(parent))
            return failure;
        if (::mkdir(name.constData(), S_IRWXU) == 0)
            return std::nullopt;
        error = errno;
    }
    if (error == EEXIST) {
        // One that appeared meanwhile is as good as one made here; a file of
        // that name is where a folder should be.
        if (QFileInfo(path).isDir())
            return std::nullopt;
        error = ENOTDIR;
    }
    return Failure::system(error);
}

} // namespace SettingsFolder
