#pragma once

#include "files/Failure.h"

#include <QHash>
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

/// The largest certificate, key or password file let near libpq: a real
/// one is a few kilobytes, a chain of certificates a few dozen.
constexpr qint64 MaxSmallFileBytes = 1024 * 1024;

/// The largest list of revoked certificates let near libpq: a large
/// authority's runs to megabytes.
constexpr qint64 MaxRevocationListBytes = 64 * 1024 * 1024;

/// The longest first message a server takes (its start-up packet, with the
/// user, the database, the options and the application's name in it); a
/// longer one it cuts off without a reason the client could read.
constexpr int MaxStartupBytes = 10000;

/// The longest name the server keeps of a database or a user in the first
/// message (NAMEDATALEN - 1): it cuts a longer one to this many bytes and
/// goes on with whatever database or role has that shorter name.
constexpr int MaxNameBytes = 63;

/// Where a setting's value comes from, as libpq settles it.
enum class From {
    Text,        ///< the connection string
    Service,     ///< the entry of the service (Reading::service) in a services file
    Environment, ///< an environment variable (Reading::fileVariable)
    Default,     ///< none of them: libpq's own place for the file, in the home folder
};

/// What a connection string holds, as far as the program must know before
/// it goes to the server.
struct Reading {
    /// libpq's reason, in its words, when it cannot read the text; or why
    /// a file that libpq would open for the connection (`file`) is not let
    /// near it: a FIFO would block it, a device would never end, a folder
    /// or a huge file is no certificate.
    std::optional<Failure> failure;
    /// The file that failure is about, if any, and the setting that names
    /// it: its keyword ("sslrootcert", "passfile"...; "service" for a
    /// services file), where the name came from and, for one from the
    /// environment, the variable.
    QString file;
    QString fileKeyword;
    From fileFrom = From::Text;
    QString fileVariable;
    QString service;       ///< the service the connection uses, if any
    QString serviceFile;   ///< the services file that failure is about, if it is one
    bool password = false; ///< a password is written in the text
    bool database = false; ///< a database is named, in the text or in its service's entry
    /// The keyword of the longest of the settings the text gives that go
    /// into the server's first message, when together they make it longer
    /// than MaxStartupBytes; empty when they fit.
    QString tooLong;
    /// The keyword ("dbname" or "user") of a name longer than MaxNameBytes,
    /// and the name: the server would cut it and go on with another.
    QString longNameKeyword;
    QString longName;
    /// Every setting that has a value, as libpq settles it before it
    /// connects: the text's, its service's, the environment's, libpq's own
    /// defaults, by keyword.
    QHash<QString, QString> settings;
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
