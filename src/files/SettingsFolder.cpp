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

Folders choose(const Places &places)
{
    if (!places.explicitFolder.isEmpty())
        return {places.explicitFolder, places.explicitFolder};
    const QString user =
        places.configHome.isEmpty() ? QString() : QDir(places.configHome).filePath(kUserFolderName);
    if (places.installed && !places.systemFolders.isEmpty()) {
        const QString system = systemFolder(places.systemFolders);
        if (places.systemFolderWritable)
            return {system, system, true};
        // Without a configuration folder of the user's there is nowhere
        // else to go; a save then fails and says why.
        if (user.isEmpty())
            return {system, system, true, true};
        if (holdsEnvFile(user) || !holdsEnvFile(system))
            return {user, user};
        return {system, user};
    }
    if (places.programFolderWritable)
        return {places.programFolder, places.programFolder};
    if (user.isEmpty())
        return {places.programFolder, places.programFolder, false, true};
    if (holdsEnvFile(user) || !holdsEnvFile(places.programFolder))
        return {user, user};
    return {places.programFolder, user};
}

QString systemFolder(const QStringList &systemFolders)
{
    for (const QString &folder : systemFolders)
        if (holdsEnvFile(QDir(folder).filePath(kUserFolderName)))
            return QDir(folder).filePath(kUserFolderName);
    return systemFolders.isEmpty() ? QString() : QDir(systemFolders.constFirst()).filePath(kUserFolderName);
}

QString configHome()
{
    // A path from the root: Qt's own test would take ":/..." for one, a
    // path into the program's resources.
    const auto absolute = [](const QString &path) { return path.startsWith(u'/'); };
    if (const QString own = qEnvironmentVariable("XDG_CONFIG_HOME"); absolute(own))
        return own;
    if (const QString home = qEnvironmentVariable("HOME"); absolute(home))
        return home + QStringLiteral("/.config");
    return QString();
}

Folders locate(const QString &programFolder, const QString &configHome, const QString &explicitFolder)
{
    Places places;
    places.programFolder = programFolder;
    places.configHome = configHome;
    places.explicitFolder = explicitFolder;
    if (!explicitFolder.isEmpty())
        return choose(places);
    places.programFolderWritable = isWritable(programFolder);
    // Only an install lays the desktop entry down beside the program's
    // folder; a copy or a build tree has none.
    places.installed = QFileInfo::exists(
        QDir(programFolder)
            .filePath(QStringLiteral(DRAVOLIN_DATA_FROM_BIN "/applications/" DRAVOLIN_APP_ID ".desktop")));
    // The configuration folders of the XDG base directory rules.
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    for (const QString &folder : dirs.split(u':', Qt::SkipEmptyParts))
        if (folder.startsWith(u'/'))
            places.systemFolders.append(folder);
    if (places.systemFolders.isEmpty())
        places.systemFolders.append(QStringLiteral("/etc/xdg"));
    // Writable there, or allowed to make the folder (in the nearest folder
    // above it that is there): the administrator.
    QString existing = systemFolder(places.systemFolders);
    while (!QFileInfo(existing).isDir() && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    places.systemFolderWritable = isWritable(existing);
    return choose(places);
}

bool isWritable(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // The kernel's own answer, which also knows read-only mounts and access
    // lists; creating a file in a folder takes both write and search rights.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

std::optional<Failure> make(const QString &folder, bool shared)
{
    // The administrator's folder is read by every user; the user's own by
    // the user alone.
    const mode_t mode = shared ? S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH : S_IRWXU;
    // As it stands, for the system to resolve as the save after it will:
    // cleaned as text, "link/../f" would be made beside the link.
    const QString path = QDir::current().absoluteFilePath(folder);
    if (QFileInfo(path).isDir())
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), mode) == 0)
        return std::nullopt;
    int error = errno;
    // The folders above first, when they are what is missing.
    const QString parent = QFileInfo(path).path();
    if (error == ENOENT && parent != path) {
        if (std::optional<Failure> failure = make(parent, shared))
            return failure;
        if (::mkdir(name.constData(), mode) == 0)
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
