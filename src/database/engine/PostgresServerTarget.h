#pragma once

#include "database/engine/JetEngine.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace Jet {

/// A database built on a PostgreSQL server, through libpq. The connection
/// string goes to libpq as the user wrote it (expanded as the database name,
/// so a URI, a keyword string and a service all work); no SQL is made of it.
///
/// A string with a password in it, or without a database anywhere (libpq
/// would take the user's name for one), is refused before the server is
/// contacted. When the server asks for a password that libpq finds nowhere
/// (~/.pgpass, the service's entry), askPassword is asked once, and the
/// answer is used for this target's connections and overwritten after.
///
/// When the database is missing, it is created (outside any transaction,
/// since the server allows no other way) and dropped again if the schema
/// then fails. The schema is built in one transaction that close() commits;
/// a target destroyed before that leaves the database as it found it. When
/// any of `tables` is there already, nothing is done.
///
/// Throws Error: PasswordInText, NoDatabaseName, Cancelled (no password
/// given), CannotConnect (libpq's or the server's reason), AlreadyExists
/// (the database and the tables found), Engine (the server refused a
/// statement, creating the database among them).
std::unique_ptr<Target> createOnServer(const QString &connection, const QStringList &tables,
                                       const PasswordSource &askPassword);

} // namespace Jet
