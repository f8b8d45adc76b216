#pragma once

#include "files/SettingsFolder.h"

#include <QPalette>
#include <QString>

/// The colour commands of the command line, for administrators who set up
/// many machines: the contrast table of a settings file, and its colours
/// written to a scheme file or taken from one. None needs a display. Each
/// says what it did, or why not, in Japanese; the caller prints it.
namespace ColourCommands {

struct Outcome {
    /// 0 done (every pair passes, for the check); 1 not done, or a pair fails.
    int exitCode = 0;
    QString out; ///< for standard output
    QString err; ///< for the error output
};

/// The settings file the window would read (folders.read), as the contrast
/// check judges it: every pair the preview draws with its ratio and
/// verdict, and for a failing pair the setting to change. System colours
/// are resolved with the palette given: without a display, the one Qt gives
/// the offscreen platform, which has no desktop theme (Qt's own default).
Outcome checkContrast(const SettingsFolder::Folders &folders, const QPalette &palette);

/// The scheme of that settings file (its fourteen colours, Bold and 3D),
/// written to `file`, all or nothing.
Outcome exportColours(const SettingsFolder::Folders &folders, const QString &file);

/// The scheme in `file` put into the settings file the window would save
/// (folders.save), with the checks and the all-or-nothing write of a save:
/// every other setting is written as it was read. A file that is no scheme
/// changes nothing.
Outcome importColours(const SettingsFolder::Folders &folders, const QString &file);

} // namespace ColourCommands
