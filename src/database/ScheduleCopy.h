#pragma once

#include "database/ScheduleDatabase.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

/// Moving a schedule file onto a server, and back: every row of a file made by
/// "作成", copied into a server database that "作成" would accept (new, or
/// without the schedule's tables), with the schema made as "作成" makes it,
/// in one transaction: all rows or none.
namespace ScheduleCopy {

/// How a copy ended.
enum class Outcome {
    Copied,      ///< every row is on the server
    Unreadable,  ///< the file cannot be opened or read (cause: SQLite's code, or the system's)
    NotSchedule, ///< the file is no schedule database (cause: SQLite's code, or what it lacks)
    BrokenRow,   ///< a row of the file breaks a rule of the server (table, key, rule)
    Server,      ///< the server refused or could not be reached (server: as a create's result)
    NotServer,   ///< the connection string is no connection string (a file's path, say)
    FileExists,  ///< copying to a file: there is something of that name already; nothing was written
    CannotWrite, ///< copying to a file: it cannot be made (cause: SQLite's code, or the system's)
    Interrupted, ///< the attempt was cancelled: stopped on the server, rolled back, a database made
                 ///< for the copy dropped (server.remains: one that could not be)
};

struct Result {
    Outcome outcome = Outcome::Copied;
    std::optional<Failure> cause;    ///< Unreadable, NotSchedule, BrokenRow (the server's SQLSTATE)
    ScheduleDatabase::Result server; ///< Server: what the create on the server met
    QString table;                   ///< BrokenRow: the table
    QString key;                     ///< BrokenRow: the row's key, "f_no = 3"
    QString rule;                    ///< BrokenRow: the constraint broken, or the server's reason
    qint64 rows = 0;                 ///< Copied: the rows copied, all tables together
};

/// Told now and then how far the copy is: rows copied, of rows in all.
using Progress = std::function<void(qint64 copied, qint64 total)>;

/// A server that takes or gives nothing for this long is given up on: a
/// copy may take long in all, but never waits this long for nothing.
inline constexpr std::chrono::milliseconds ProgressLimit{30000};

/// Copies the file's rows to the database the connection string names. The
/// file is read as one snapshot, a row at a time; nothing changes on the
/// server unless every row arrives.
///
/// Every wait for the server goes through the attempt (one of the copy's own
/// when none is given), whose cancel() stops the copy from any thread or a
/// signal handler; the copy sets its limits (none on the whole or a
/// statement, ProgressLimit on each wait).
Result copy(const QString &file, const QString &connection, const Jet::PasswordSource &askPassword = {},
            const Progress &progress = {}, Jet::ServerAttempt *attempt = nullptr);

/// The way back: copies the schedule database on the server the connection
/// string names into a new file made as "作成" makes one, with the file's
/// rules for every row (BrokenRow names one they refuse), read in one
/// snapshot, the counters going on from the server's. The file appears
/// complete or not at all, and only where nothing is yet (FileExists
/// otherwise). NotSchedule: the server's database holds no schedule
/// database of this schema (cause: what it lacks). Waits and the attempt
/// as for copy().
Result copyToFile(const QString &connection, const QString &file, const Jet::PasswordSource &askPassword = {},
                  const Progress &progress = {}, Jet::ServerAttempt *attempt = nullptr);

} // namespace ScheduleCopy
