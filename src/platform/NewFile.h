#pragma once

#include <QString>

/// Making a new file appear whole or not at all: it is built under a
/// temporary name of its own beside its path, then given its name in one
/// step that never replaces an entry already there.
///
/// The steps report failure by returning the system's description of it;
/// none of them throws.
namespace NewFile {

/// Whether the path names an entry of any kind: a file, a folder, or a
/// symbolic link, even one that points nowhere (a file made at a dangling
/// link would be made wherever it points).
bool entryExists(const QString &path);

/// An empty file made by this call, of a name nobody else has, in the folder;
/// or, when the folder refuses it, the system's description.
struct Temporary {
    QString path;  ///< empty on failure
    QString error; ///< the system's description, on failure
};
[[nodiscard]] Temporary createTemporary(const QString &folder);

/// Gives the file `from` the name `to` and makes the folder's new entry
/// durable. An entry that has the name `to` (even one that appeared a moment
/// ago) is never replaced: the call fails instead and `from` keeps its name.
/// Returns the system's description of the failure, or an empty text.
[[nodiscard]] QString publish(const QString &from, const QString &to);

/// The system's description of "an entry of that name exists".
QString alreadyExists();

} // namespace NewFile
