#pragma once

#include "files/Failure.h"

#include <QString>
#include <optional>

/// Which folder's env.ini the editor reads and which it saves to.
///
/// env.ini lives beside the program, where the main program reads it, as
/// long as the user can write there. A program installed for the whole
/// system sits in a folder the user cannot write: then the user's own
/// folder (configHome/dravolin) is saved to, and read once it holds an
/// env.ini; until then an env.ini beside the program, the administrator's
/// defaults, is read. A folder named by the user is used for both.
namespace SettingsFolder {

struct Folders {
    QString read; ///< whose env.ini is read at start (it may hold none)
    QString save; ///< where a save writes env.ini; it may not exist yet
};

/// The rule above, for a program folder the user can or cannot write.
/// configHome is the user's configuration folder ($XDG_CONFIG_HOME or
/// ~/.config); empty when the user has none, and then the program folder
/// is all there is. explicitFolder is empty when none was named.
Folders choose(const QString &programFolder, bool programFolderWritable, const QString &configHome,
               const QString &explicitFolder);

/// choose() with the program folder's writability looked up.
Folders locate(const QString &programFolder, const QString &configHome, const QString &explicitFolder);

/// True when folder is a folder this process may create files in.
bool isWritable(const QString &folder);

/// Makes folder and the folders above it that are missing, readable by the
/// user alone as the user's own configuration folders should be. Fails, with
/// the system's reason, when the folder is not there afterwards.
[[nodiscard]] std::optional<Failure> make(const QString &folder);

} // namespace SettingsFolder
