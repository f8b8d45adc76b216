#include "app/CommandLine.h"
#include "desktop/JapaneseFont.h"
#include "files/SettingsFolder.h"
#include "window/Texts.h"
#include "window/frmConfig.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    const CommandLine::Request request = CommandLine::parse(argc, argv);
    if (request.exitNow)
        return *request.exitNow;

    // While the application connects to the display.
    JapaneseFont::prepare();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(DRAVOLIN_VERSION));
    // Ties the window to its desktop entry (its icon and name in a Wayland
    // session's switcher).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.dravolin.Config"));
    // Without them the colour and file dialogs are in English; the program
    // still works.
    Texts::installQtTranslations();

    const SettingsFolder::Folders folders = SettingsFolder::locate(
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), request.folder);
    frmConfig window(folders.read);
    window.setSaveFolder(folders.save);
    QObject::connect(&window, &frmConfig::ended, &app, [] { QCoreApplication::exit(0); });
    switch (window.Load()) {
    case frmConfig::LoadOutcome::HandedOff:
        return 0;
    case frmConfig::LoadOutcome::Ended:
        return 1;
    case frmConfig::LoadOutcome::Shown:
        break;
    }
    if (window.hasEnded())
        return 0;
    return app.exec();
}
