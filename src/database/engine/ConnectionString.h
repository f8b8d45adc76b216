#pragma once

#include "files/Failure.h"

#include <QString>
#include <optional>

/// The texts that name a database on a PostgreSQL server rather than a file,
/// read as libpq reads them: a URI (postgresql://…, postgres://…, with a host
/// or the folder of a Unix socket) or a keyword string (service=…, host=…
/// dbname=…). The text itself always goes to libpq as it stands; this only
/// looks at it.
namespace ConnectionString {

/// Whether the text is a connection string: it begins with one of libpq's URI
/// prefixes, or its first word is one of libpq's connection keywords
/// followed by "=". Every other text is a file's path.
bool namesServer(const QString &text);

/// The largest services file read; a real one is a few lines.
constexpr qint64 MaxServiceFileBytes = 1024 * 1024;

/// The longest first message a server takes (its start-up packet, with the
/// user, the database, the options and the application's name in it); a
/// longer one it cuts off without a reason the client could read.
constexpr int MaxStartupBytes = 10000;

/// What a connection string holds, as far as the program must know before
/// it goes to the server.
struct Reading {
    /// libpq's reason, in its words, when it cannot read the text; or why
    /// the services file serviceFile could not be read (no small regular
    /// file, as GuardedFile::read refuses it), which libpq is then not let
    /// near: a FIFO would block it, a device would never end.
    std::optional<Failure> failure;
    QString serviceFile;   ///< the services file that failure is about, if any
    bool password = false; ///< a password is written in the text
    bool database = false; ///< a database is named, in the text or in its service's entry
    /// The keyword of the longest of the settings the text gives that go
    /// into the server's first message, when together they make it longer
    /// than MaxStartupBytes; empty when they fit.
    QString tooLong;
};

/// Reads a connection string.
Reading read(const QString &text);

/// Whether the text is a connection string with a password written in it:
/// one that libpq reads, or one that looks like a password (user:password@
/// in a URI, a password keyword with a value) wherever libpq does not take
/// it, so that neither a later empty password nor a typing mistake
/// elsewhere lets the password through.
bool holdsPassword(const QString &text);

} // namespace ConnectionString
