#pragma once

#include "database/engine/ConnectionString.h"
#include "database/engine/JetEngine.h"
#include "database/engine/ServerAttempt.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace Jet {

/// What the server said when it refused a statement, field by field.
struct ServerRefusal {
    QString sqlState;   ///< the SQLSTATE, "23514" for a check
    QString message;    ///< the primary message; empty when nothing was refused
    QString detail;     ///< the server's detail, if any
    QString table;      ///< the table the refusal is about, if any
    QString constraint; ///< the constraint broken, if any
    QString context;    ///< where (for COPY: "COPY memo_tbl, line 3...")
    bool refused() const { return !message.isEmpty(); }
};

/// The schema's open transaction on the server, after its tables were sent
/// and before the COMMIT: for work that must land with them or not at all.
class ServerSession
{
public:
    virtual ~ServerSession() = default;
    /// The schema the tables are in.
    virtual QString schema() const = 0;
    /// Runs one statement.
    virtual ServerRefusal exec(const QByteArray &sql) = 0;
    /// Runs a COPY … FROM STDIN, sending what `next` puts in its buffer
    /// (COPY's text format, whole lines) until it returns false. The rows
    /// are checked as they arrive; the refusal names the first that failed.
    virtual ServerRefusal copyIn(const QByteArray &sql, const std::function<bool(QByteArray &)> &next) = 0;
};

/// Runs inside the schema's transaction before it is committed; a throw
/// rolls everything back.
using BeforeCommit = std::function<void(ServerSession &)>;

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
/// The tables go only into a schema the connecting role owns (or public,
/// owned as every database has it): the first schema of the search path
/// that exists, and when that is another role's, nothing is done.
///
/// Throws Error: PasswordInText, NoDatabaseName, TooLongForServer (a
/// setting too long for the server's first message), NameTooLong (a
/// database or user name the server would cut to another), Cancelled (no password
/// given), CannotConnect (libpq's or the server's reason; or a file libpq
/// would open for the connection that could block it, as
/// ConnectionString::read refuses it), AlreadyExists
/// (the database and the tables found; or the database alone, made by
/// another create at the same moment), ForeignSchema (the schema and its
/// owner), Engine (the server refused a statement, creating the database
/// among them). A database made here that cannot be dropped after a
/// failure is named in Error::remains().
///
/// With a mark, the first of `tables` gets it as its comment, made with
/// the schema: what the database is, for whoever finds it later.
///
/// With beforeCommit, the schema is sent first and beforeCommit runs in its
/// transaction before the COMMIT.
///
/// Every wait for the server is the attempt's (one of the target's own with
/// the usual bounds when none is given): it ends when the attempt is
/// cancelled (Error Cancelled) or a bound passes (Error CannotConnect or
/// Engine, SQLSTATE 08T02), and the target's connections carry the bounds
/// to the server (statements, lock waits as 55P03, idle transactions). The
/// attempt, when given, must outlive the target.
/// A schema's tables on a server, open for reading in one read-only
/// transaction at one snapshot: what it reads is the database at one
/// moment, whatever others write meanwhile.
class ServerReading
{
public:
    virtual ~ServerReading() = default;
    /// The database's name and the schema the search path names first
    /// (empty when it names none that exists).
    virtual QString database() const = 0;
    virtual QString schema() const = 0;
    /// Of the tables asked for, those the schema holds, in their order.
    virtual QStringList tables() const = 0;
    /// The comment of the first table asked for; empty when it has none.
    virtual QString mark() const = 0;
    /// The first field of a query's one row, as a number.
    virtual qint64 number(const QByteArray &sql) = 0;
    /// Runs a COPY … TO STDOUT, giving `row` each line as COPY's text
    /// format has it (its line break included); the refusal, if any.
    virtual ServerRefusal copyOut(const QByteArray &sql,
                                  const std::function<void(const char *, int)> &row) = 0;
};

/// Opens the database the connection string names for reading, as
/// createOnServer() connects (the same refusals before contacting the
/// server, the same password question and bounds) but for a missing
/// database, which is not made. Throws Error as createOnServer() does.
std::unique_ptr<ServerReading> readFromServer(const QString &connection, const QStringList &tables,
                                              const PasswordSource &askPassword, ServerAttempt &attempt);

std::unique_ptr<Target> createOnServer(const QString &connection, const QStringList &tables,
                                       const PasswordSource &askPassword,
                                       const BeforeCommit &beforeCommit = {},
                                       ServerAttempt *attempt = nullptr, const QString &mark = {});

/// The same with the connection string read already (ConnectionString::read
/// of the same text), for a caller that has looked at the reading first.
std::unique_ptr<Target> createOnServer(const QString &connection, const ConnectionString::Reading &reading,
                                       const QStringList &tables, const PasswordSource &askPassword,
                                       const BeforeCommit &beforeCommit = {},
                                       ServerAttempt *attempt = nullptr, const QString &mark = {});

} // namespace Jet
