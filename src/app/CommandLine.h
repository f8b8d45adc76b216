#pragma once

#include <QString>
#include <optional>

/// The command line, read before the application object exists, so that
/// --help, --version and a mistake need no display.
namespace CommandLine {

struct Request {
    std::optional<int> exitNow; ///< set when the program ends without a window
    QString folder;             ///< --folder, made absolute; empty when not given
};

/// Reads the arguments; prints the help, the version or what is wrong.
Request parse(int argc, char *argv[]);

} // namespace CommandLine
