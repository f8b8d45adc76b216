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

/// A row when the server has a database named $1.
QString databaseNamed();

/// A new database for the schema, made outside any transaction; `name` is
/// quoted already.
QByteArray createDatabase(const QByteArray &quotedName);
/// Drops a database made by createDatabase(); `name` is quoted already.
QByteArray dropDatabase(const QByteArray &quotedName);

/// Opens the one transaction the schema is built in.
QString begin();
/// Ends it.
QString commit();

/// The names among $1 (a text array) that a table, view or other relation
/// of the schema the tables would go to has already.
QString relationsNamed();
/// The text array of the names, for relationsNamed().
QByteArray textArray(const QStringList &names);

/// What every table relies on, before the first table: the collation and
/// the fold function.
QStringList prepareSchema();

/// The statements that create the table, in order: CREATE TABLE, and for a
/// text key, the unique index on its folded form.
QStringList createTable(const CheckedTable &table);

} // namespace Jet::PostgresDialect
