#pragma once

// What a folder and a file hold, for tests that compare what is on disk.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace Files {

/// Every entry of the folder, hidden ones included, by name.
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

/// The file's bytes; empty when it cannot be read.
inline QByteArray bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Makes the folder the working folder, which relative paths are resolved
/// against, for as long as it lives.
class CurrentFolder
{
public:
    explicit CurrentFolder(const QString &folder) : m_saved(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(m_saved); }
    CurrentFolder(const CurrentFolder &) = delete;
    CurrentFolder &operator=(const CurrentFolder &) = delete;

private:
    QString m_saved;
};

} // namespace Files
