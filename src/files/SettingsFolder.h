#pragma once

#include "files/Failure.h"

#include <QString>
#include <QStringList>
#include <optional>

/// Which folder's env.ini the editor reads and which it saves to.
///
/// A copy of the program that is not installed (kept beside the main
/// program, or run from its build tree) keeps env.ini beside itself, where
/// the main program reads it, as long as the user can write there; else the
/// user's own folder (configHome/dravolin) is saved to, and read once it
/// holds an env.ini, the one beside the program until then.
///
/// An installed program keeps the administrator's defaults where the
/// system keeps configuration: dravolin/env.ini in the first folder of
/// $XDG_CONFIG_DIRS that holds one (else the first of them, /etc/xdg),
/// never beside the program under /usr. The administrator, who may write
/// there, edits that file; every other user reads it until their own
/// configHome/dravolin/env.ini exists, and saves their own.
///
/// A folder named by the user is used for both.
namespace SettingsFolder {

struct Folders {
    QString read; ///< whose env.ini is read at start (it may hold none)
    QString save; ///< where a save writes env.ini; it may not exist yet
    /// The save folder is the administrator's, read by every user: made
    /// readable to all, not private.
    bool shared = false;
    /// The user's own folder would be the save folder, but the user has
    /// none, since the home folder is not known (see configHome()): the
    /// save folder is only the one left.
    bool homeUnknown = false;
};

/// What the choice depends on.
struct Places {
    QString programFolder;
    bool programFolderWritable = false;
    /// The program lies in an installed tree (its data folder beside its
    /// program folder holds its desktop entry), not in a copy of its own.
    bool installed = false;
    /// The system's configuration folders, $XDG_CONFIG_DIRS in order.
    QStringList systemFolders;
    /// The user may write the administrator's folder (or make it): the
    /// user is the administrator.
    bool systemFolderWritable = false;
    /// The user's configuration folder (configHome()); empty when the user
    /// has none.
    QString configHome;
    QString explicitFolder; ///< empty when none was named
};

/// The rule above.
Folders choose(const Places &places);

/// The user's configuration folder by the XDG base directory rules:
/// $XDG_CONFIG_HOME when it is an absolute path (a relative one is ignored,
/// as the rules say: it would name another folder from each working
/// folder), else $HOME/.config. Empty when the home folder is not known:
/// HOME unset, empty or not an absolute path.
QString configHome();

/// choose() with the places looked up: the program folder's writability,
/// whether it is installed, $XDG_CONFIG_DIRS and the administrator's
/// folder's writability.
Folders locate(const QString &programFolder, const QString &configHome, const QString &explicitFolder);

/// The folder of the administrator's env.ini among the system's
/// configuration folders: the first that holds one, else the first.
QString systemFolder(const QStringList &systemFolders);

/// True when folder is a folder this process may create files in.
bool isWritable(const QString &folder);

/// Makes folder and the folders above it that are missing: readable by the
/// user alone as the user's own configuration folders should be, or by
/// everyone when shared. Fails, with the system's reason, when the folder
/// is not there afterwards.
[[nodiscard]] std::optional<Failure> make(const QString &folder, bool shared = false);

} // namespace SettingsFolder
