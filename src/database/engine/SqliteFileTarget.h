#pragma once

#include "database/engine/JetEngine.h"

#include <QString>
#include <memory>

namespace Jet {

/// A database built for a new SQLite file at the path, with the Japanese
/// collation registered. It is built in memory in one transaction beside a
/// new file without a name (NamelessFile); close() commits it, writes
/// its bytes to that file and gives the file its name without ever
/// replacing an entry that appeared there meanwhile. Until then nothing is
/// at the path, and a target that is destroyed, fails or is killed leaves
/// nothing behind.
///
/// Throws Error: ControlCharacter when the path holds one (the description
/// names the first as "U+XXXX"), NotAbsolute when the system would resolve
/// the path against the working folder; AlreadyExists when the path names an entry of any kind
/// (a folder and a link too: the file would not get the name), CannotCreate
/// when the folder refuses the file (at once, or at close() when the disk
/// is full), CannotPublish when the name refuses it, Engine when SQLite fails.
std::unique_ptr<Target> createSqliteFile(const QString &path, qint32 applicationId);

} // namespace Jet
