#pragma once

#include "files/Failure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

/// The desktop database engine's object model for creating a database: a
/// database made with a locale text, table definitions with their fields and
/// indexes, appended one by one, and a close that completes the database.
/// The model checks each table definition against what the engine's format
/// allows; where the database is built (a new SQLite file, or a database on a
/// PostgreSQL server) is a Target,
/// which writes the checked definitions out in its own SQL dialect, with
/// constraints that refuse what the format refuses (texts longer than their
/// size, empty texts where they are not allowed, integers out of range, dates
/// that are not dates).
///
/// A new database is complete or absent: what a Target builds becomes visible
/// only when the database is closed, and a database that is destroyed without
/// Close(), or whose Close() fails, leaves nothing behind.
///
/// Every operation either succeeds or throws Jet::Error with the kind of the
/// failure and its cause: the code and words of whoever refused (SQLite's
/// result code, the server's SQLSTATE, the system's errno), or our own words
/// for what a definition breaks.
namespace Jet {

/// Field types, by the engine's type constants.
enum DataType : qint16 {
    dbInteger = 3, ///< 16-bit signed integer
    dbLong = 4,    ///< 32-bit signed integer
    dbDate = 8,    ///< date and time
    dbText = 10,   ///< text of at most Size characters
    dbMemo = 12,   ///< long text
};

/// Field attributes.
enum FieldAttribute : qint32 {
    dbAutoIncrField = 16, ///< a counter: each new row gets the next number, never one used before
};

/// The locale text of the Japanese collating order (code page 932).
inline constexpr char16_t dbLangJapanese[] = u";LANGID=0x0411;CP=932;COUNTRY=0";

/// The longest text field the format allows, and the size of a text field
/// created without one.
inline constexpr qint32 MaxTextSize = 255;

/// What kind of operation failed. The caller tells the user; the cause
/// gives the detail.
enum class Failure {
    None,              ///< nothing failed
    NotAbsolute,       ///< the path is not absolute here; nothing was touched
    ControlCharacter,  ///< the path holds a control character (named in the description)
    AlreadyExists,     ///< an entry of the database's name exists, or on a server tables of
                       ///< that name are there already (Error::tables()); nothing was touched
    CannotCreate,      ///< the new database cannot be made where it is to go (the system's errno)
    CannotConnect,     ///< the server cannot be reached or refused the login (its own description)
    PasswordInText,    ///< the connection string holds a password; the server was not contacted
    NoDatabaseName,    ///< the connection string names no database; the server was not contacted
    Cancelled,         ///< the server asked for a password and none was given
    CannotPublish,     ///< the finished database cannot take its name (the system's errno)
    Engine,            ///< the database engine refused or failed (its own description)
    InvalidDefinition, ///< a table definition or a collating order the format does not allow
    Closed,            ///< the database was closed already
    ForeignSchema,     ///< on a server, the schema the tables would go in is another role's
                       ///< (Error::schema(), Error::owner()); nothing was touched
    TooLongForServer,  ///< a setting of the connection string (its keyword the description) makes
                       ///< the server's first message longer than it takes; not contacted
    NameTooLong,       ///< the database or user name (Error::database(); its keyword the
                       ///< description) is longer than the server keeps; not contacted
};

/// A failed engine operation.
class Error : public std::runtime_error
{
public:
    /// A failure for the reason whoever refused gives by its code.
    Error(Failure failure, const ::Failure &cause);
    /// A failure our own words describe (what a definition breaks, the
    /// path's control character), or that needs none.
    explicit Error(Failure failure, const QString &words = QString());
    /// AlreadyExists on a server: the database, the tables found there, and
    /// the other objects of the schema's names that cannot be reused (another
    /// role's, or defined otherwise), by their SQL names.
    Error(const QString &database, const QStringList &tables, const QStringList &objects = {});
    /// ForeignSchema: the database, the schema the tables would go in and its owner.
    static Error foreignSchema(const QString &database, const QString &schema, const QString &owner);
    /// NameTooLong: the setting's keyword ("dbname", "user") and its name.
    static Error nameTooLong(const QString &keyword, const QString &name);
    /// The same failure, after which the database made for it could not be
    /// dropped again: it is still there, empty.
    Error remaining(const QString &database) const;
    Failure failure() const { return m_failure; }
    /// Who refused and why, by their code and in their own words.
    const ::Failure &cause() const { return m_cause; }
    /// The cause in words only.
    QString description() const { return m_cause.detail(); }
    /// The database's name on its server, when the failure is about one.
    QString database() const { return m_database; }
    /// The tables that were there already, in the order they were asked for.
    QStringList tables() const { return m_tables; }
    /// The other objects in the way, as "COLLATION schema.name" or
    /// "FUNCTION schema.name(text)".
    QStringList objects() const { return m_objects; }
    /// ForeignSchema: the schema and the role that owns it.
    QString schema() const { return m_schema; }
    QString owner() const { return m_owner; }
    /// The database this create made and left behind, empty, since it could
    /// not be dropped after the failure; empty when nothing was left.
    QString remains() const { return m_remains; }
    /// AlreadyExists on a server: what the first of the tables there says it
    /// is (its comment, where a schedule database records its schema's
    /// version); empty when it says nothing.
    QString mark() const { return m_mark; }
    Error withMark(const QString &mark) const
    {
        Error marked = *this;
        marked.m_mark = mark;
        return marked;
    }

private:
    Failure m_failure;
    ::Failure m_cause;
    QString m_database;
    QStringList m_tables;
    QStringList m_objects;
    QString m_schema;
    QString m_owner;
    QString m_remains;
    QString m_mark;
};

/// A field of a table definition, or the key field of an index (then only
/// its name counts).
class Field
{
public:
    QString Name;
    qint16 Type = 0;
    qint32 Size = 0;              ///< characters, for dbText; 0: the longest
    bool AllowZeroLength = false; ///< dbText and dbMemo: an empty text is a value
    qint32 Attributes = 0;        ///< dbAutoIncrField on a dbLong
};

/// The fields of a table definition or an index, in append order.
class FieldList
{
public:
    /// Adds the field; a second field of the same name (in any case) is refused.
    void Append(const Field &field);
    qsizetype Count() const { return m_fields.size(); }
    const Field &operator[](qsizetype i) const { return m_fields.at(i); }
    QList<Field>::const_iterator begin() const { return m_fields.cbegin(); }
    QList<Field>::const_iterator end() const { return m_fields.cend(); }

private:
    QList<Field> m_fields;
};

/// An index of a table definition. Only primary indexes are made: the
/// table's named primary key.
class Index
{
public:
    QString Name;
    bool Primary = false;
    FieldList Fields;
};

/// The indexes of a table definition, in append order.
class IndexList
{
public:
    /// Adds the index; an index that is not primary, a second primary index
    /// and a second index of the same name are refused.
    void Append(const Index &index);
    qsizetype Count() const { return m_indexes.size(); }
    const Index &operator[](qsizetype i) const { return m_indexes.at(i); }
    QList<Index>::const_iterator begin() const { return m_indexes.cbegin(); }
    QList<Index>::const_iterator end() const { return m_indexes.cend(); }

private:
    QList<Index> m_indexes;
};

/// A table definition, not part of a database until it is appended to its
/// TableDefs.
class TableDef
{
public:
    explicit TableDef(const QString &name) : Name(name) {}

    QString Name;
    FieldList Fields;
    IndexList Indexes;

    /// A new field; type and size may be left out (for an index's key field).
    Field CreateField(const QString &name, qint16 type = 0, qint32 size = 0) const;
    /// A new index, not primary until told.
    Index CreateIndex(const QString &name) const;
};

/// A table definition as the engine has checked it, with what a dialect
/// needs to write it out found by name. Points into the definition, which
/// must outlive it.
struct CheckedTable {
    const TableDef *table = nullptr;
    const Field *counter = nullptr; ///< the table's one dbAutoIncrField field, if any
    const Index *primary = nullptr; ///< the primary index, if any
    QList<const Field *> keyFields; ///< the primary index's fields, as the table's own fields
    /// Whether the counter is the whole primary key.
    bool counterIsKey() const { return counter && keyFields.size() == 1 && keyFields.front() == counter; }
};

/// Checks what the field lists cannot check on their own: a named table with
/// fields, each of a known type, size and attributes, at most one counter,
/// and a primary index on fields the table has. Throws Error
/// (InvalidDefinition) naming what is wrong.
CheckedTable checkTable(const TableDef &table);

/// Where a database is built: a connection to a new SQLite file or to a
/// server, which writes checked table definitions out in its own dialect
/// inside one transaction, and makes the whole database visible at close.
class Target
{
public:
    /// Whatever was not published goes: a target destroyed before close(),
    /// or after a failed one, leaves nothing behind.
    virtual ~Target() = default;
    /// Creates the table. Throws Error.
    virtual void createTable(const CheckedTable &table) = 0;
    /// Commits, releases the connection and publishes the database. Throws
    /// Error; the target is not used again either way.
    virtual void close() = 0;
};

class Database;

/// The tables of a database.
class TableDefList
{
public:
    /// Checks the table definition and creates the table, with its fields and
    /// primary key, in the database.
    void Append(const TableDef &table);

private:
    friend class Database;
    explicit TableDefList(Database &database) : m_database(database) {}
    Database &m_database;
};

/// A database being created. Not copyable; its target is open until Close().
class Database
{
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    /// A new table definition of that name, not yet part of the database.
    TableDef CreateTableDef(const QString &name) const;

    TableDefList TableDefs;

    /// Commits the tables, closes the database and publishes it under its
    /// name. On failure nothing is left behind.
    void Close();

private:
    friend class DBEngine;
    friend class TableDefList;
    explicit Database(std::unique_ptr<Target> target);
    void appendTable(const TableDef &table);
    std::unique_ptr<Target> m_target; // null once closed
};

/// Who a server asks for a password.
struct Login {
    QString user;
    QString host; ///< a host name or address, or the folder of a Unix socket
    QString database;
    /// The password file libpq passed over because others may read or
    /// write it (its mode must be 0600 or less); empty when none was.
    QString passwordFileIgnored;
};

/// Asks the user for the password of the login, for one connection; no
/// answer when the user declines. The password is in UTF-8.
using PasswordSource = std::function<std::optional<QByteArray>(const Login &)>;

/// Opens the target a new database is built on; called only once the
/// locale is known to be one the engine has.
using TargetMaker = std::function<std::unique_ptr<Target>()>;

/// The engine.
class DBEngine
{
public:
    /// A new, empty database, open, on the target that makeTarget opens: a
    /// new file (createSqliteFile in SqliteFileTarget.h) or a database on a
    /// server (createOnServer in PostgresServerTarget.h). The locale text
    /// selects the collating order of every text field; only the Japanese
    /// one, dbLangJapanese, is known, and any other is refused before the
    /// target is opened, so that nothing is made on disk or on a server.
    /// Throws Error, the target's own failures among them.
    static std::unique_ptr<Database> CreateDatabase(const TargetMaker &makeTarget, const QString &locale);
};

} // namespace Jet
