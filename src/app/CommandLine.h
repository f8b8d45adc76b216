#pragma once

#include <QString>
#include <optional>
#include <utility>

/// The command line, read before the application object exists, so that
/// --help, --version and a mistake need no display.
namespace CommandLine {

struct Request {
    std::optional<int> exitNow; ///< set when the program ends without a window
    QString folder;             ///< --folder, made absolute; empty when not given
    /// --copy-database FILE CONNECTION: the schedule file and the server's
    /// connection string, as given; no window is shown then.
    std::optional<std::pair<QString, QString>> copyDatabase;

    /// --check-contrast, --export-colours FILE, --import-colours FILE: a
    /// command on the settings file of the folder the window would use,
    /// without a window.
    enum class Colours { CheckContrast, Export, Import };
    std::optional<Colours> colours;
    QString coloursFile; ///< the scheme file of Export and Import, as given
};

/// Reads the arguments; prints the help, the version or what is wrong.
Request parse(int argc, char *argv[]);

/// While the application object connects to the display: when none can be
/// reached, one line in Japanese says so and which one was tried, in place
/// of the windowing system's English, and the program ends with exit code 1
/// instead of aborting. Ends with displayReached().
void watchForNoDisplay();
void displayReached();

} // namespace CommandLine
