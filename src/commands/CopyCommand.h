#pragma once

#include <QString>

/// The command that moves a schedule file onto a server
/// (--copy-database FILE CONNECTION), and back into a new file
/// (--copy-database CONNECTION FILE): no display, its progress and its
/// outcome in Japanese on the terminal.
namespace CopyCommand {

/// Copies the rows the way the two arguments say (a connection string
/// first and a file second: the way back); 0 when every row is there, 1
/// otherwise (with nothing changed and the reason on stderr), 128 and the
/// signal when Ctrl+C or SIGTERM stopped it.
int run(const QString &first, const QString &second);

} // namespace CopyCommand
