#pragma once

#include "database/ScheduleDatabase.h"

#include <QString>
#include <QStringList>

/// What a create or a copy on a server says of what it found there and of
/// the connection string, beyond a failure's kind.
namespace Texts {

/// What the tables a server database holds already say they are, when
/// they say it: a schedule database of this program's schema, or of
/// another version. Empty when they say nothing.
QString tablesMarked(const QString &mark);
/// On a server: tables of the schedule's names are in the database
/// already; nothing was changed.
QString tablesExist(const QString &database, const QStringList &tables);
/// On a server: the collation or fold function of the schedule's names
/// is another user's or defined otherwise; nothing was changed.
QString objectsInTheWay(const QString &database, const QStringList &objects);
/// On a server: the schema the tables would go in is another role's,
/// who could drop them; nothing was changed, and how to create elsewhere.
QString schemaNotOurs(const QString &database, const QString &schema, const QString &owner);
/// On a server: another program created the database of that name in
/// the moment between the look for it and this create; nothing was changed.
QString databaseAppeared(const QString &database);
/// On a server: the database this create made is still there, empty,
/// since it could not be dropped after the failure; `again` says how to
/// run the create again, which takes an empty database, and the
/// sentence after it how to drop it instead.
QString databaseRemains(const QString &database, const QString &again);
/// The setting of that keyword in the connection string is too long for
/// the first message a server takes; nothing was sent.
QString settingTooLong(const QString &keyword);
/// A file libpq would open for the connection (a certificate, a key, the
/// password or services file) that is no small regular file, and so was
/// not let near libpq, which would wait on a FIFO for ever: which file,
/// why, and where to name another; nothing was sent.
QString connectionFileRefused(const ScheduleDatabase::RefusedFile &refused);
/// The database or user name (by its keyword) is longer than the server
/// keeps, which would cut it and go on with another; nothing was sent.
QString nameTooLong(const QString &keyword, const QString &name);
/// Why the password is asked for although a password file is there:
/// others may read the file, so libpq passed over it.
QString passwordFileIgnored(const QString &file);

} // namespace Texts
