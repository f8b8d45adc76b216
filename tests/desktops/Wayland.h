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
        const QString config = m_runtime.filePath(QStringLiteral("weston.ini"));
        QFile ini(config);
        if (!ini.open(QIODevice::WriteOnly) || ini.write(kConfig) != qstrlen(kConfig)) {
            *error = QStringLiteral("no configuration file for weston");
            return false;
        }
        ini.close();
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
                             QStringLiteral("--config=") + config},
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
    // The desktop shell fades the whole output in from black when it starts
    // (its startup animation, on unless configured off), and the first
    // second or so of every picture is the windows under a black curtain of
    // falling opacity: at its last steps the curtain's 1/255 takes a step
    // off 0xab and 0xcd but not off 0x12, 0x34, 0x56 or 0x21, and earlier
    // the antialiased text of the window blends to the background's exact
    // colour here and there. With no animation, what the output shows is
    // the client's buffer as it committed it.
    static constexpr char kConfig[] = "[shell]\n"
                                      "startup-animation=none\n"
                                      "animation=none\n"
                                      "close-animation=none\n"
                                      "focus-animation=none\n";

    QTemporaryDir m_runtime;
    Session m_weston;
};
