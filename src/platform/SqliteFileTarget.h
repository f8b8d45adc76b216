#pragma once

#include "platform/JetEngine.h"

#include <QString>
#include <memory>

namespace Jet {

/// A database built in a new SQLite file at the path, with the Japanese
/// collation registered. The file is made empty under a temporary name
/// beside the path and filled in one transaction; close() commits it and
/// gives it its name without ever replacing an entry that appeared there
/// meanwhile. Until then nothing is at the path, and a target that is
/// destroyed or fails leaves neither the file nor its temporary name.
///
/// Throws Error: ControlCharacter when the path holds one (the description
/// names the first as "U+XXXX"), NotAbsolute when the system would resolve
/// the path against the working folder; AlreadyExists when the path names an entry of any kind
/// (a folder and a link too: the file would not get the name), CannotCreate
/// when the folder refuses the file, Engine when SQLite fails.
std::unique_ptr<Target> createSqliteFile(const QString &path, qint32 applicationId);

} // namespace Jet
