#pragma once

#include "files/GuardedFile.h"
#include "settings/EnvFile.h"
#include "settings/EnvSlots.h"

#include <QString>

class QLineEdit;
class QWidget;

/// "保存": env.ini written anew from the settings, with every message the
/// user reads about it, and what the create shares with it: the texts as
/// env.ini stores them, and the refusal of what it cannot store.
namespace SaveSettings {

/// Where a save writes env.ini, and what start-up found there.
struct Folder {
    /// Made when missing (an installed program saves the user's own).
    QString path;
    /// The folder is the administrator's, read by every user, and made
    /// readable to all when a save makes it.
    bool shared = false;
    /// The user has no folder of their own, since the home folder is not
    /// known; a save that fails says so.
    bool homeUnknown = false;
    /// env.ini there as start-up left it, and whether start-up found it
    /// there but could not read it.
    GuardedFile::Stamp stamp;
    bool unread = false;
};

/// Saves the settings into the folder's env.ini, after the checks of the
/// database path, and tells the user how it went in message boxes over
/// parent; the path box takes the focus when the path is what to mend.
/// True once env.ini is saved and the user told: the program is to end.
bool save(EnvSlots &settings, const Folder &folder, QWidget *parent, QLineEdit *pathBox);

/// Puts the texts as env.ini will store them: characters that code page 932
/// holds under a look-alike code point become that one, so the user sees
/// what is saved and the database is made there.
void showSavedForm(EnvSlots &settings);

/// True, after its message, when a setting cannot stand in env.ini as
/// refused says; saving tells which button did nothing.
bool refuseUnstorable(const EnvFile::WriteResult &refused, bool saving, QWidget *parent, QLineEdit *pathBox);

/// Save and create refuse a connection string with a password in it alike;
/// only the last line says which of the two did nothing.
QString passwordInConnection(bool saving);

} // namespace SaveSettings
