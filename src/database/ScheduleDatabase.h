#pragma once

#include "platform/JetEngine.h"

#include <QString>
#include <QtGlobal>
#include <span>

/// The schedule database that the main program works on: its schema, and
/// the creation of a new, empty database file with its three tables.
namespace ScheduleDatabase {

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

/// The save-file dialog in which the user picks the database file.
QString dialogTitle();
QString dialogFilter();
QString defaultExtension();

enum class Outcome {
    Created,       ///< the database file is at the path, complete
    AlreadyExists, ///< an entry of that name exists; nothing was touched
    Failed,        ///< nothing was made; the description says why
};

struct Result {
    Outcome outcome = Outcome::Failed;
    QString description; ///< for Failed: SQLite's or the system's description
};

/// Creates the empty schedule database at the path, taken as it stands
/// (blanks included). The file appears at the path complete or not at all.
Result create(const QString &path);

} // namespace ScheduleDatabase
