#pragma once

#include "database/engine/JetEngine.h"

#include <QString>
#include <QStringList>

/// The engine's SQL for SQLite, and the only place that writes it: checked
/// table definitions as STRICT tables whose CHECK constraints refuse what the
/// engine's format refuses, every text column in the Japanese collation, and
/// the statements around them. Names are quoted as identifiers throughout, so
/// a name is never read as SQL.
namespace Jet::SqliteDialect {

/// Keeps the rollback journal in memory, for a file that no one else can
/// see while it is built.
QString journalInMemory();

/// Opens the one transaction the database is built in, and marks the file
/// with the application id.
QString begin(qint32 applicationId);

/// Ends the transaction.
QString commit();

/// The statements that create the table, in order: CREATE TABLE, and for a
/// counter that is not the whole primary key, the trigger that numbers it.
QStringList createTable(const CheckedTable &table);

} // namespace Jet::SqliteDialect
