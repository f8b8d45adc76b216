#pragma once

#include "database/engine/ConnectionString.h"
#include "database/engine/JetEngine.h"
#include "database/engine/ServerAttempt.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <span>

/// The schedule database that the main program works on: its identity, its
/// schema, and the creation of a new, empty database with its three tables.
namespace ScheduleDatabase {

/// The application id that marks every schedule database, "DrvS"
/// (PRAGMA application_id of the file).
inline constexpr qint32 ApplicationId = 0x44727653;

/// What a schedule database on a server says it is, as the comment of its
/// first table: the schema's version, which the file gives by its
/// application id. A database without it was made before it was written,
/// with this same schema.
inline constexpr char ServerMark[] = "Dravolin schedule database, schema 1";

/// One field of a table, as it is created.
struct SchemaField {
    const char16_t *name;
    Jet::DataType type;
    qint32 size; ///< characters for a text field; 0 for the other types
    bool allowZeroLength;
    qint32 attributes; ///< 0 or Jet::dbAutoIncrField
};

/// One table: its fields in creation order and its primary index on one field.
struct SchemaTable {
    const char16_t *name;
    std::span<const SchemaField> fields;
    const char16_t *indexName;
    const char16_t *keyField;
};

/// The three tables, in creation order: memo_tbl, group_mst, group_tbl.
std::span<const SchemaTable> schema();

/// The locale text the database is created with: the Japanese collating order.
QString localeText();

/// The three table definitions, with their fields and primary indexes, as
/// create() appends them to a new database, but made outside any: for
/// writing the schema's statements without a database to put them in.
QList<Jet::TableDef> tableDefs();

/// The names of the three tables, in creation order.
QStringList tableNames();

/// How a create went.
struct Result {
    /// None: the database is there, complete. AlreadyExists: an entry of that
    /// name exists, or on a server tables of the schema are there, and
    /// nothing was touched. Any other: nothing was made, unless `remains`
    /// names a database on a server left behind.
    Jet::Failure failure = Jet::Failure::None;
    /// Any but None: who refused and why (SQLite's result code, the server's
    /// SQLSTATE, the system's errno), or our own words.
    std::optional<Failure> cause;
    QString database; ///< AlreadyExists on a server: the database's name there
    /// AlreadyExists on a server: the schema's tables found there; with none
    /// and no objects, the database itself appeared under another create.
    QStringList tables;
    QStringList objects; ///< AlreadyExists on a server: the collation or fold function in the way
    QString schema;      ///< ForeignSchema: the schema the tables would go in
    QString owner;       ///< ForeignSchema: the role that owns it
    /// A failure on a server after the database was made for this create,
    /// which could not be dropped again: its name. It is there, empty.
    QString remains;
    /// AlreadyExists on a server: what the tables there say they are (see
    /// ServerMark), empty when they say nothing.
    QString mark;

    /// The cause in words only; empty for None.
    QString description() const { return cause ? cause->detail() : QString(); }
};

/// How a create went that the engine refused with the error.
Result failed(const Jet::Error &error);

/// What a create came to (Result::failure), the login a password is asked
/// for, and a create on a server as whoever started it sees it: the
/// engine's, as the callers of this facade know them.
using Outcome = Jet::Failure;
using Login = Jet::Login;
using PasswordSource = Jet::PasswordSource;
using ServerAttempt = Jet::ServerAttempt;

/// A file that a connection to a server would open (a certificate, a key,
/// the password or services file) that is no small regular file, and so was
/// not let near libpq, which would wait on a FIFO for ever.
struct RefusedFile {
    Failure failure;
    QString file;
    /// The setting that names it ("sslrootcert", "passfile"...; "service"
    /// for a services file), where the name came from and, for one from the
    /// environment, the variable; the service, for one from its entry.
    QString keyword;
    ConnectionString::From from;
    QString variable;
    QString service;
    /// sslcrldir: the file is one in the folder it names, not the folder.
    bool inFolder;
};

/// Where the text of the path box says a create is to make the database:
/// told apart once (a database on a server, or a file), and for a server
/// the connection string read once, for everything the create does before
/// and on the server.
class Place
{
public:
    /// The text as it stands (blanks included); it must not be empty. Its
    /// form chooses the engine: a PostgreSQL connection string (a
    /// postgresql:// or postgres:// URI, or a libpq keyword string such as
    /// service=NAME) names a database on a server; every other text is a
    /// file's path.
    explicit Place(const QString &text);

    QString text() const { return m_text; }
    bool onServer() const { return m_reading != nullptr; }
    /// On a server: a file the connection would open that is refused, which
    /// the user is to mend before anything of the server's is looked at.
    std::optional<RefusedFile> refusedFile() const;

private:
    friend Result create(const Place &, const PasswordSource &, ServerAttempt *);
    QString m_text;
    /// Shared by the copies a create on a thread of its own takes.
    std::shared_ptr<const ConnectionString::Reading> m_reading;
};

/// Creates the empty schedule database at the place. On a server,
/// askPassword may be asked a password, and the create waits for the server
/// through the attempt (one with the usual bounds when none is given; see
/// Jet::createOnServer), which may cancel it from another thread; a file
/// ignores both. The database appears complete or not at all.
Result create(const Place &place, const PasswordSource &askPassword = {}, ServerAttempt *attempt = nullptr);

/// The same at the place the text names (see Place).
Result create(const QString &where, const PasswordSource &askPassword = {}, ServerAttempt *attempt = nullptr);

/// Whether the text is a connection string with a password written in it,
/// which env.ini is not to keep.
bool holdsPassword(const QString &text);

} // namespace ScheduleDatabase
