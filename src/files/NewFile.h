#pragma once

#include "files/Failure.h"

#include <QString>
#include <optional>

/// Making a new file appear whole or not at all, never in the place of an
/// entry already there. The file itself is built nameless (NamelessFile);
/// these are the steps around it.
namespace NewFile {

/// Whether the path names an entry of any kind: a file, a folder, or a
/// symbolic link, even one that points nowhere (a file made at a dangling
/// link would be made wherever it points).
bool entryExists(const QString &path);

/// Gives the file `from` the name `to` and makes the folder's new entry
/// durable. An entry that has the name `to` (even one that appeared a moment
/// ago) is never replaced: the call fails instead and `from` keeps its name.
[[nodiscard]] std::optional<Failure> publish(const QString &from, const QString &to);

/// The folder a path's entry is made in: its text up to the last
/// separator, as it stands, for the system to resolve ("a/link/.." is
/// above the link's target, not "a"); "/" for an entry of the root, "."
/// for a bare name.
QString folderOf(const QString &path);

/// Makes the entry of the path in its folder durable (the folder's own
/// content, not the file's), as far as the system lets it.
void syncFolderOf(const QString &path);

/// "An entry of that name exists", as the system says it.
Failure alreadyExists();

} // namespace NewFile
