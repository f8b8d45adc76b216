#pragma once

#include "database/engine/JetEngine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

/// The engine's SQL for PostgreSQL (15 and later, built with ICU), and the
/// only place that writes it: checked table definitions with constraints that
/// refuse what the engine's format refuses, every text column in the Japanese
/// collation, and the statements around them. Names of the schema's own are
/// quoted as identifiers; a name that comes from the user (the database's)
/// arrives quoted by libpq, and every other value the user gives travels as a
/// parameter.
namespace Jet::PostgresDialect {

/// The ICU collation of every text column: Japanese at secondary strength,
/// kana-sensitive (hiragana and katakana equal), normalising, and
/// nondeterministic so that equal texts are equal in keys and comparisons.
inline constexpr char CollationLocale[] = "ja-u-ks-level2-kk-true";

/// The SQL function that folds half-width katakana the way the file's
/// collation folds them before comparing.
inline constexpr char FoldFunction[] = "japanese_fold";

/// The database every server has, where a missing one is created from.
inline constexpr char MaintenanceDatabase[] = "postgres";

/// One row: whether the server has a database named $1 ('t' or 'f'), and
/// the process id of the server's session, by which a connection pooler in
/// between shows (it gives the client a process id of its own), and whether
/// the server is a standby.
QString databaseNamed();

/// A new database for the schema, made outside any transaction; `name` is
/// quoted already.
QByteArray createDatabase(const QByteArray &quotedName);
/// Drops a database made by createDatabase(); `name` is quoted already.
QByteArray dropDatabase(const QByteArray &quotedName);

/// What the schema's own objects (the collation, the fold function) are in
/// the target schema, as the survey finds them.
enum class Found {
    Absent,  ///< not there: to be created
    Ours,    ///< there, owned by the connecting role and exactly as created here: reused
    Foreign, ///< there under the name, but another role's or defined otherwise
};

/// One round trip that opens the schema's transaction, pins its search path
/// and looks at the target schema: BEGIN, then the path set to pg_catalog
/// before the connection's current schema for the rest of the transaction
/// (so that nothing another role planted under a built-in's name is bound
/// into the schema, and nothing of theirs runs here), then one row: the
/// target schema (NULL when the path names none that exists), the text array
/// of the tables among `tables` that are there, the collation's and the
/// function's Found as 'absent', 'ours' or 'foreign', the schema's owner, and
/// whether the schema is ours to create in ('t' or 'f'): owned by the
/// connecting role itself, or public with the owner a database gives it;
/// then whether the server is a standby, whether the user may create in the
/// schema, and whether the database's
/// search_path setting is overridden by one of the role's; last, the comment
/// of the first of `tables` (NULL when it is not there or has none).
/// `bounds` (statements that end in no semicolon) go right after the BEGIN.
QString survey(const QStringList &tables, const QString &bounds = QString());

/// Reads survey()'s state column.
Found found(const QString &state);

/// The SQL names of the collation and the fold function, as an "already
/// exists" report gives them.
QString collationObject(const QString &schema);
QString functionObject(const QString &schema);

/// What every table relies on, before the first table, in `schema`: the
/// collation and the fold function, each unless it is reused.
QStringList prepareSchema(const QString &schema, Found collation = Found::Absent,
                          Found function = Found::Absent);

/// The statements that create the table in `schema`, in order: CREATE
/// TABLE, and for a text key, the unique index on its folded form that is
/// the table's key.
QStringList createTable(const QString &schema, const CheckedTable &table);

/// COPY of the named columns of the table in `schema` from the client, in
/// COPY's text format.
QString copyFrom(const QString &schema, const QString &table, const QStringList &columns);

/// Moves the identity column's counter so that the next row gets
/// `highest` + 1.
QString setCounter(const QString &schema, const QString &table, const QString &column, qint64 highest);

/// Gives the table in `schema` its comment.
QString comment(const QString &schema, const QString &table, const QString &text);

/// One round trip that opens a read-only transaction at one snapshot for
/// reading a schema's tables, sets `bounds` for it, pins its search path as
/// survey() does, then gives one row: the target schema (NULL when the path
/// names none that exists), the text array of the tables among `tables`
/// that are there, and the comment of the first of them.
QString readingSurvey(const QStringList &tables, const QString &bounds);

/// The number of rows of the table in `schema`.
QString rowCount(const QString &schema, const QString &table);

/// The highest number the identity column's counter gave, 0 for none.
QString counterOf(const QString &schema, const QString &table, const QString &column);

/// COPY of the named columns of the table in `schema` to the client, in
/// COPY's text format, in the order of `orderBy`.
QString copyTo(const QString &schema, const QString &table, const QStringList &columns,
               const QString &orderBy);

/// Ends the schema's transaction.
QString commit();

/// A row for each of the tables named in $1 (a text array) that schema $2
/// holds now, in the array's order: after a create that another session's
/// tables got in the way of.
QString tablesThere();

} // namespace Jet::PostgresDialect
