#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <stdexcept>

/// The desktop database engine's object model for creating a database, over
/// SQLite: a database made with a locale text, table definitions with their
/// fields and indexes, appended one by one, and a close that completes the
/// file. Each appended table definition becomes one STRICT table whose
/// constraints refuse what the engine's own format refuses (texts longer than
/// their size, empty texts where they are not allowed, integers out of range,
/// dates that are not dates).
///
/// A new database is built under a temporary name beside its path, in one
/// transaction, and takes its name only when it is closed, without ever
/// replacing a file that appeared there meanwhile. A database that is
/// destroyed without Close(), or whose Close() fails, leaves nothing behind.
///
/// Every operation either succeeds or throws Jet::Error with a description:
/// SQLite's own, or the system's.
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

/// PRAGMA application_id of every database this engine creates, "DrvS".
inline constexpr qint32 ApplicationId = 0x44727653;

/// The longest text field the format allows, and the size of a text field
/// created without one.
inline constexpr qint32 MaxTextSize = 255;

/// A failed engine operation.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &description);
    /// SQLite's or the system's description of the failure.
    QString description() const { return m_description; }

private:
    QString m_description;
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

class Database;

/// The tables of a database.
class TableDefList
{
public:
    /// Creates the table in the file, with its fields and primary key, as one
    /// CREATE TABLE ... STRICT statement.
    void Append(const TableDef &table);

private:
    friend class Database;
    explicit TableDefList(Database &database) : m_database(database) {}
    Database &m_database;
};

/// A database being created. Not copyable; its file is open until Close().
class Database
{
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    /// A new table definition of that name, not yet part of the database.
    TableDef CreateTableDef(const QString &name) const;

    TableDefList TableDefs;

    /// Commits the tables, closes the file and gives it its name. On failure
    /// nothing is left at the path, nor under the temporary name.
    void Close();

private:
    friend class DBEngine;
    friend class TableDefList;
    struct Impl;
    explicit Database(std::unique_ptr<Impl> impl);
    void appendTable(const TableDef &table);
    std::unique_ptr<Impl> d;
};

/// The engine.
class DBEngine
{
public:
    /// A new, empty database for the path, open. The locale text selects the
    /// collating order of every text field; only the Japanese one,
    /// dbLangJapanese, is known. Fails when the path names an existing entry,
    /// or when the file cannot be made in its folder.
    static std::unique_ptr<Database> CreateDatabase(const QString &name, const QString &locale);
};

} // namespace Jet
