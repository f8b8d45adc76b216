#pragma once

#include <QByteArray>
#include <QString>

/// The folder of the program's own file, links resolved: the program folder
/// that env.ini and the single-instance key are found by. Unlike
/// QCoreApplication::applicationDirPath() it needs no application object, so
/// that a second start can ask whether a copy runs before it connects to the
/// display.
namespace ProgramFolder {

/// argv0: the program's name as it was started, for a system that does not
/// say which file runs.
QString path(const char *argv0);

/// The same folder as the system's bytes, which path() holds as text: they
/// differ when the folder's name is not UTF-8 (FileName::isText()).
QByteArray nativePath(const char *argv0);

} // namespace ProgramFolder
