#pragma once

#include "database/engine/ServerAttempt.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <functional>
#include <libpq-fe.h>
#include <vector>

/// libpq's calls that wait for a server, each wait bounded and cut short
/// through a ServerAttempt: nothing here blocks for longer than the attempt
/// allows, and nothing goes on once it is cancelled (bar the clean-up).
/// libpq must be loaded (Libpq::load()).
namespace Jet::PostgresWaits {

/// The lock wait each session of a create allows before it gives up
/// (SQLSTATE 55P03): another program is changing the database.
inline constexpr int LockLimitMs = 5000;

/// A new connection from the keywords and values (no terminating null; the
/// dbname is expanded as a connection string, later keywords override
/// earlier ones), as libpq's own blocking connect makes it: a host that does
/// not answer within connect_timeout is left for the next one of the list.
/// The connection is returned whether it was made or refused (PQstatus
/// tells), or nullptr when libpq has no memory.
///
/// What a connection attempt saw of the servers, beyond its outcome.
struct Seen {
    /// Some host took the connection (the socket connected): a server, or
    /// something else, listens there.
    bool answered = false;
    /// The SQLSTATE the server refused the last login with, when it gave one
    /// (only with `refusalCode`: libpq tells it in its message alone).
    QByteArray refusal;
};

/// Throws Error: Cancelled; CannotConnect with SQLSTATE 08T02 when no host
/// answered in time, or the attempt's time is up. With `seen`, says what
/// was seen; with refusalCode the connection's messages carry the
/// SQLSTATE, for seen->refusal (the connection is for asking, not for
/// showing its words).
PGconn *connect(const std::vector<const char *> &keys, const std::vector<const char *> &values,
                ServerAttempt &attempt, Seen *seen = nullptr, bool refusalCode = false);

/// The statements that bound a session's work on the server, should this
/// program stop waiting or vanish: each statement (the attempt's statement
/// limit), a lock wait (LockLimitMs), a transaction left open. For the
/// transaction they open (SET LOCAL): sent right after its BEGIN, with the
/// session's first statement, so that they cost no round trip of their own.
QByteArray sessionBounds(const ServerAttempt &attempt);

/// Sends the SQL (several statements without parameters, or one with them)
/// and waits for its results: the first that failed, or else the last.
/// Never nullptr: a connection that fails gives an error result in libpq's
/// words. A COPY … FROM STDIN stops at its first result.
///
/// Throws Error: Cancelled, or Engine with SQLSTATE 08T02 when the server
/// gives no answer within the attempt's statement or whole bound. Either
/// way a cancel request has gone to the server first.
PGresult *exec(PGconn *db, const QByteArray &sql, ServerAttempt &attempt,
               const std::vector<const char *> &parameters = {});

/// Sends a COPY … FROM STDIN's data on a connection exec() left in
/// PGRES_COPY_IN: every chunk `next` puts in its buffer until it returns
/// false, then the end of the copy, then waits for the copy's results (the
/// first that failed, or else the last). The data goes as the server takes
/// it; a server that takes nothing for the attempt's progress limit is
/// given up on. Never nullptr.
///
/// Throws Error: Cancelled, or Engine with SQLSTATE 08T02 when the server
/// made no progress in time; either way a cancel request has gone to the
/// server first.
PGresult *copyIn(PGconn *db, const std::function<bool(QByteArray &)> &next, ServerAttempt &attempt);

/// Reads a COPY … TO STDOUT's rows on a connection exec() left in
/// PGRES_COPY_OUT, each given to `row` as COPY sent it (one line, its line
/// break included), then waits for the copy's result. A server that sends
/// nothing for the attempt's progress limit is given up on. Never nullptr.
///
/// Throws Error as copyIn() does.
PGresult *copyOut(PGconn *db, const std::function<void(const char *, int)> &row, ServerAttempt &attempt);

/// After exec() threw for a statement that was cut short (its cancel
/// request has gone to the server): waits, as a clean-up bounded by `bound`
/// alone, for what the server made of it after all; nullptr when the bound
/// passed first.
PGresult *outcomeOfStopped(PGconn *db, QDeadlineTimer bound, ServerAttempt &attempt);

/// The same for what must run after a failure or a cancel (a rollback, a
/// drop): not cut short by a cancel, bounded by `bound` alone, never throws;
/// nullptr when the bound passed first.
PGresult *cleanUp(PGconn *db, const QByteArray &sql, QDeadlineTimer bound, ServerAttempt &attempt);

} // namespace Jet::PostgresWaits
