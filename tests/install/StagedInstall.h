#pragma once

// `cmake --install` of the build tree into a prefix of the test's own, as a
// package or an administrator would lay it out.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class StagedInstall
{
public:
    /// Installs; false with cmake's output in *error when it fails.
    bool install(QString *error)
    {
        if (!m_root.isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        // Others (the user the installed-program test runs as) must be able
        // to reach the installed files, as under /usr.
        QFile::setPermissions(m_root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                 QFile::ExeOther);
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(CMAKE_COMMAND),
                    {QStringLiteral("--install"), QStringLiteral(DRAVOLIN_BUILD_DIR),
                     QStringLiteral("--prefix"), prefix()});
        if (!cmake.waitForFinished(120000) || cmake.exitStatus() != QProcess::NormalExit ||
            cmake.exitCode() != 0) {
            *error = QString::fromLocal8Bit(cmake.readAll());
            return false;
        }
        return true;
    }

    QString prefix() const { return m_root.filePath(QStringLiteral("usr")); }
    QString path(const QString &relative) const { return prefix() + QLatin1Char('/') + relative; }

private:
    QTemporaryDir m_root;
};
