#include "app/CommandLine.h"
#include "commands/ColourCommands.h"
#include "commands/CopyCommand.h"
#include "desktop/EndSignals.h"
#include "desktop/HandOff.h"
#include "desktop/JapaneseFont.h"
#include "desktop/ProgramFolder.h"
#include "desktop/SessionEnvironment.h"
#include "desktop/SingleInstance.h"
#include "desktop/WaylandSeat.h"
#include "files/FileName.h"
#include "files/SettingsFolder.h"
#include "texts/Program.h"
#include "window/CreateDatabase.h"
#include "window/frmConfig.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <optional>

namespace {

// The application object, connected to the display, with its settings:
// alike for the window and for the one message a start may have to show
// instead. It keeps argc for as long as it lives.
std::unique_ptr<QApplication> openApplication(int &argc, char *argv[])
{
    WaylandSeat::chooseInputMethod();
    CommandLine::watchForNoDisplay();
    auto app = std::make_unique<QApplication>(argc, argv);
    CommandLine::displayReached();
    QCoreApplication::setApplicationVersion(QStringLiteral(DRAVOLIN_VERSION));
    // Ties the window to its desktop entry (its icon and name in a Wayland
    // session's switcher).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.dravolin.Config"));
    // Without them the colour and file dialogs are in English; the program
    // still works.
    Texts::installQtTranslations();
    return app;
}

// --check-contrast, --export-colours and --import-colours, on the settings
// file the window would use, without a window or a display.
int runColourCommand(int argc, char *argv[], const CommandLine::Request &request)
{
    const SettingsFolder::Folders folders =
        SettingsFolder::locate(ProgramFolder::path(argv[0]), SettingsFolder::configHome(), request.folder);
    // System colours are resolved as the preview would resolve them, with
    // the palette of an application: Qt's own default, which its offscreen
    // platform gives without a display or a desktop theme.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // What Qt says of its own on the way (no runtime folder, say) is no
    // concern of a command that uses no display: its output is its own.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg || type == QtCriticalMsg)
            std::fputs((message + u'\n').toLocal8Bit().constData(), stderr);
    });
    QGuiApplication app(argc, argv);
    ColourCommands::Outcome outcome;
    switch (*request.colours) {
    case CommandLine::Request::Colours::CheckContrast:
        outcome = ColourCommands::checkContrast(folders, QGuiApplication::palette());
        break;
    case CommandLine::Request::Colours::Export:
        outcome = ColourCommands::exportColours(folders, request.coloursFile);
        break;
    case CommandLine::Request::Colours::Import:
        outcome = ColourCommands::importColours(folders, request.coloursFile);
        break;
    }
    std::fputs(outcome.out.toLocal8Bit().constData(), stdout);
    std::fputs(outcome.err.toLocal8Bit().constData(), stderr);
    return outcome.exitCode;
}

// The program, up to the point where everything it held has been given up.
int run(int argc, char *argv[])
{
    const CommandLine::Request request = CommandLine::parse(argc, argv);
    if (request.exitNow)
        return *request.exitNow;
    // A command of its own: no window, no display, no second-start check.
    if (request.copyDatabase)
        return CopyCommand::run(request.copyDatabase->first, request.copyDatabase->second);
    if (request.colours)
        return runColourCommand(argc, argv, request);

    // A start through sudo or su: before anything looks for the session's
    // runtime folder or bus.
    SessionEnvironment::fillGaps();

    // The program's own folder is where a copy keeps env.ini; one whose name
    // is not UTF-8 cannot be opened by the text the program holds of it.
    if (request.folder.isEmpty()) {
        if (const QByteArray own = ProgramFolder::nativePath(argv[0]); !FileName::isText(own)) {
            const std::unique_ptr<QApplication> app = openApplication(argc, argv);
            frmConfig::ShowUnreadableFolder(FileName::shown(own));
            return 1;
        }
    }

    const SettingsFolder::Folders folders =
        SettingsFolder::locate(ProgramFolder::path(argv[0]), SettingsFolder::configHome(), request.folder);

    // From before the lock is taken: a copy ended by a signal gives it up
    // like any other end.
    EndSignals::catchSignals();

    // A second start asks first and ends: it needs neither the display nor
    // a window to bring the running copy's window forward. A start that
    // took the place of a copy that ended meanwhile goes on as a first start.
    auto instance = std::make_unique<SingleInstance>(folders.save);
    const HandOff::Decision handOff = HandOff::toRunningCopy(*instance);
    switch (handOff.outcome) {
    case HandOff::Outcome::HandedOff:
        return 0;
    case HandOff::Outcome::Failed: {
        // Only its failure has something to show.
        const std::unique_ptr<QApplication> app = openApplication(argc, argv);
        EndSignals::quitOnSignal();
        frmConfig::ShowHandOffFailure(*handOff.error);
        return 1;
    }
    case HandOff::Outcome::FirstCopy:
    case HandOff::Outcome::TookItsPlace:
        break;
    }

    // While the application connects to the display.
    JapaneseFont::prepare();
    const std::unique_ptr<QApplication> app = openApplication(argc, argv);
    EndSignals::quitOnSignal();

    frmConfig window(folders.read);
    window.setSaveFolder(folders.save, folders.shared, folders.homeUnknown);
    // The running copy's guard, taken above; later starts that hand off
    // meanwhile wait in its socket's queue until start-up answers them.
    window.setSingleInstance(std::move(instance));
    QObject::connect(&window, &frmConfig::ended, app.get(), [] { QCoreApplication::exit(0); });
    switch (window.Load()) {
    case frmConfig::LoadOutcome::HandedOff:
        return 0;
    case frmConfig::LoadOutcome::Ended:
        return 1;
    case frmConfig::LoadOutcome::Shown:
        break;
    }
    // Ended during start-up: by the user, or by a signal while a message was open.
    if (window.hasEnded() || EndSignals::caught())
        return 0;
    const int code = app->exec();
    // A create that could not be stopped waits in a call of the system's or
    // of a library's: the program ends without it, and without the clean-up
    // at exit, which could wait on what that call holds. Nothing is left to
    // write: a save is complete on disk before the program ends.
    if (CreateDatabase::serverWorkLeftRunning()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    // One heap for every thread. Each thread that allocates would otherwise
    // get an arena of its own, kept after the thread ends: the font thread
    // and the painter's helper threads leave a tenth of a megabyte behind,
    // while nothing here allocates from two threads at once for long enough
    // to wait on the other.
    mallopt(M_ARENA_MAX, 1);
    const int exitCode = run(argc, argv);
    EndSignals::endByCaughtSignal();
    return exitCode;
}
