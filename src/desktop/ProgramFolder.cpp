#include "desktop/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>

QString ProgramFolder::path(const char *argv0)
{
    // The kernel's word on which file runs, whatever name it was started by.
    const QFileInfo running(QStringLiteral("/proc/self/exe"));
    if (running.isSymLink()) {
        const QString file = running.canonicalFilePath();
        if (!file.isEmpty())
            return QFileInfo(file).absolutePath();
    }
    // Without /proc: the file the name leads to, through the search path when
    // it names no folder.
    QString file = argv0 ? QFile::decodeName(argv0) : QString();
    if (!file.contains(QLatin1Char('/')))
        file = QStandardPaths::findExecutable(file);
    const QFileInfo info(file);
    return info.exists() ? QFileInfo(info.canonicalFilePath()).absolutePath() : info.absolutePath();
}

QByteArray ProgramFolder::nativePath(const char *argv0)
{
    // The kernel's link, read as bytes, and its folder.
    if (char *file = ::realpath("/proc/self/exe", nullptr)) {
        QByteArray folder(file);
        std::free(file);
        const qsizetype slash = folder.lastIndexOf('/');
        return slash <= 0 ? QByteArray("/") : folder.first(slash);
    }
    return QFile::encodeName(path(argv0));
}
