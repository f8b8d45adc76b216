#pragma once

#include <QString>

/// The command that moves a schedule file onto a server
/// (--copy-database FILE CONNECTION): no display, its progress and its
/// outcome in Japanese on the terminal.
namespace CopyCommand {

/// Copies the file's rows; 0 when every row is on the server, 1 otherwise
/// (with nothing changed there and the reason on stderr).
int run(const QString &file, const QString &connection);

} // namespace CopyCommand
