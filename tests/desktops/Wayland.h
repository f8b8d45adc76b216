#pragma once

// A Wayland compositor of the test's own: weston with no screen (its
// headless back end, drawn in software), on a socket in a private runtime
// folder, and screenshots of what it shows.

#include "Session.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class Weston
{
public:
    /// Starts weston with an output of the size at the scale; false with the
    /// reason when it does not come up.
    bool start(const QSize &size, int scale, QString *error)
    {
        if (!m_runtime.isValid() ||
            !QFile::setPermissions(m_runtime.path(),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            *error = QStringLiteral("no private runtime folder");
            return false;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("DISPLAY"));
        m_weston.process().setProcessChannelMode(QProcess::MergedChannels);
        if (!m_weston.start(QStringLiteral("weston"),
                            {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                             // the screenshooter's protocol is offered only with --debug
                             QStringLiteral("--debug"), QStringLiteral("--socket=") + socket(),
                             QStringLiteral("--width=%1").arg(size.width()),
                             QStringLiteral("--height=%1").arg(size.height()),
                             QStringLiteral("--scale=%1").arg(scale), QStringLiteral("--idle-time=0"),
                             QStringLiteral("--no-config")},
                            environment)) {
            *error = QStringLiteral("weston did not start");
            return false;
        }
        if (!QTest::qWaitFor([this] { return QFileInfo::exists(m_runtime.filePath(socket())); }, 15000)) {
            *error = QStringLiteral("weston made no socket: ") +
                     QString::fromLocal8Bit(m_weston.process().readAll());
            return false;
        }
        return true;
    }

    QString socket() const { return QStringLiteral("wayland-dravolin-test"); }
    QString runtimeFolder() const { return m_runtime.path(); }

    /// What a client of this compositor needs in its environment.
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket());
        environment.remove(QStringLiteral("DISPLAY"));
        return environment;
    }

    /// The whole output as the compositor shows it; a null image when the
    /// screenshooter fails.
    QImage screenshot() const
    {
        QTemporaryDir folder;
        QProcess shooter;
        shooter.setWorkingDirectory(folder.path());
        shooter.setProcessEnvironment(clientEnvironment());
        shooter.start(QStringLiteral("weston-screenshooter"), {});
        if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0)
            return QImage();
        const QStringList shots = QDir(folder.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
        return shots.isEmpty() ? QImage()
                               : QImage(folder.filePath(shots.first())).convertToFormat(QImage::Format_RGB32);
    }

    void stop() { m_weston.stop(); }

private:
    QTemporaryDir m_runtime;
    Session m_weston;
};
