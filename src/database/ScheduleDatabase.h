#pragma once

#include "platform/JetEngine.h"

#include <QString>
#include <QtGlobal>
#include <span>

/// The schedule database that the main program works on: its identity, its
/// schema, and the creation of a new, empty database with its three tables.
namespace ScheduleDatabase {

/// The application id that marks every schedule database, "DrvS"
/// (PRAGMA application_id of the file).
inline constexpr qint32 ApplicationId = 0x44727653;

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

/// How a create went.
struct Result {
    /// None: the database is there, complete. AlreadyExists: an entry of that
    /// name exists and was not touched. Any other: nothing was made.
    Jet::Failure failure = Jet::Failure::None;
    QString description; ///< SQLite's or the system's description of a failure
};

/// Creates the empty schedule database where the text of the path box says.
/// The text is taken as it stands (blanks included) and must not be empty;
/// its form chooses the engine (today every text names a file). The database
/// appears complete or not at all.
Result create(const QString &where);

} // namespace ScheduleDatabase
