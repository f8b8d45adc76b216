#pragma once

// The suite's throw-away PostgreSQL server as a test sees it: how to reach it
// (the facts its start wrote into the build folder) and a fresh database of
// the test's own, created before the test and dropped after it.
//
// A test that uses it is registered with dravolin_use_pgserver() in CMake,
// which starts the server before it and stops it at the end of the run.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace PgServer {

/// A login role and the password it proves itself with over TCP ("" for none).
struct Role {
    QByteArray name;
    QByteArray password;
};

/// How the test reaches the server.
enum class Route {
    Socket,   ///< the Unix socket in the server's private folder: every role is trusted
    Loopback, ///< 127.0.0.1 and the server's port: every role needs its password
};

/// What the server's start wrote down.
struct Facts {
    QString error; ///< why the facts could not be read; empty when they were
    QByteArray socketFolder;
    QByteArray host;
    QByteArray port;
    Role admin;    ///< superuser, without a password
    Role password; ///< may create databases
    Role noCreate; ///< may not create databases
    QString serviceFile;
    QString tlsRoot;      ///< the root certificate the server's (for 127.0.0.1) verifies against
    QString tlsOtherRoot; ///< a root certificate that signed nothing of the server's

    bool ok() const { return error.isEmpty(); }
};

inline Facts readFacts()
{
    Facts facts;
    const QString path = qEnvironmentVariable("DRAVOLIN_PGSERVER_FACTS");
    if (path.isEmpty()) {
        facts.error = QStringLiteral("DRAVOLIN_PGSERVER_FACTS is not set: run this test through ctest, "
                                     "which starts the suite's server first");
        return facts;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        facts.error =
            QStringLiteral("%1: %2 (did the pgserver_start test pass?)").arg(path, file.errorString());
        return facts;
    }
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (key == "PGSERVER_SOCKET")
            facts.socketFolder = value;
        else if (key == "PGSERVER_HOST")
            facts.host = value;
        else if (key == "PGSERVER_PORT")
            facts.port = value;
        else if (key == "PGSERVER_ADMIN")
            facts.admin.name = value;
        else if (key == "PGSERVER_PASSWORD_ROLE")
            facts.password.name = value;
        else if (key == "PGSERVER_PASSWORD")
            facts.password.password = value;
        else if (key == "PGSERVER_NOCREATE_ROLE")
            facts.noCreate.name = value;
        else if (key == "PGSERVER_NOCREATE_PASSWORD")
            facts.noCreate.password = value;
        else if (key == "PGSERVER_SERVICE_FILE")
            facts.serviceFile = QString::fromLocal8Bit(value);
        else if (key == "PGSERVER_TLS_ROOT")
            facts.tlsRoot = QString::fromLocal8Bit(value);
        else if (key == "PGSERVER_TLS_OTHER_ROOT")
            facts.tlsOtherRoot = QString::fromLocal8Bit(value);
    }
    if (facts.socketFolder.isEmpty() || facts.port.isEmpty() || facts.admin.name.isEmpty())
        facts.error = QStringLiteral("%1 is incomplete").arg(path);
    return facts;
}

/// The facts, read once per test program.
inline const Facts &facts()
{
    static const Facts read = readFacts();
    return read;
}

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

/// Connects ROLE to DATABASE; PASSWORD is sent as given, nullptr sends none.
/// The connection may have failed: check PQstatus().
inline Connection connect(const Role &role, const QByteArray &database, Route route,
                          const char *password = nullptr)
{
    const Facts &f = facts();
    const QByteArray host = route == Route::Socket ? f.socketFolder : f.host;
    std::vector<const char *> keys{"host", "port", "user", "dbname", "connect_timeout"};
    std::vector<const char *> values{host.constData(), f.port.constData(), role.name.constData(),
                                     database.constData(), "10"};
    if (password) {
        keys.push_back("password");
        values.push_back(password);
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return Connection(PQconnectdbParams(keys.data(), values.data(), 0), &PQfinish);
}

/// The connection string a user would type for ROLE and DATABASE, without a
/// password: a URI whose host is the socket's folder or the loopback address.
inline QString uri(const Role &role, const QByteArray &database, Route route)
{
    const Facts &f = facts();
    // The socket's folder goes in the host part percent-encoded, as libpq reads it.
    const QByteArray host =
        route == Route::Socket ? QUrl::toPercentEncoding(QString::fromLocal8Bit(f.socketFolder)) : f.host;
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(QString::fromUtf8(role.name), QString::fromLatin1(host), QString::fromLatin1(f.port),
             QString::fromUtf8(QUrl::toPercentEncoding(QString::fromUtf8(database))));
}

/// Runs SQL with text parameters ($1, $2...) and returns the result, whatever
/// its status.
inline Result exec(PGconn *connection, const QByteArray &sql, const QList<QByteArray> &parameters = {})
{
    std::vector<const char *> values;
    for (const QByteArray &p : parameters)
        values.push_back(p.constData());
    return Result(PQexecParams(connection, sql.constData(), int(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 0),
                  &PQclear);
}

/// The rows a query returns, each a list of its fields as text; a query
/// that fails returns none, with the server's words as a warning.
inline QList<QStringList> rows(PGconn *connection, const QByteArray &sql,
                               const QList<QByteArray> &parameters = {})
{
    const Result result = exec(connection, sql, parameters);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        qWarning("%s: %s", sql.constData(), PQresultErrorMessage(result.get()));
    QList<QStringList> values;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        QStringList fields;
        for (int i = 0; i < PQnfields(result.get()); ++i)
            fields << QString::fromUtf8(PQgetvalue(result.get(), row, i));
        values << fields;
    }
    return values;
}

/// The first field of each row a query returns.
inline QStringList column(PGconn *connection, const QByteArray &sql, const QList<QByteArray> &parameters = {})
{
    QStringList values;
    for (const QStringList &row : rows(connection, sql, parameters))
        values << row.value(0);
    return values;
}

/// Runs the statements (several, without parameters); whether they all
/// passed, with the server's words as a warning when they did not.
inline bool runAll(PGconn *connection, const QByteArray &sql)
{
    Result result(PQexec(connection, sql.constData()), &PQclear);
    if (PQresultStatus(result.get()) == PGRES_COMMAND_OK)
        return true;
    qWarning("%s: %s", sql.constData(), PQresultErrorMessage(result.get()));
    return false;
}

/// The SQLSTATE of a failed result ("" when it succeeded).
inline QByteArray sqlState(const PGresult *result)
{
    const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    return state ? QByteArray(state) : QByteArray();
}

/// The superuser's connection to the database over the socket.
inline Connection admin(const QByteArray &database = "postgres")
{
    return connect(facts().admin, database, Route::Socket);
}

/// Whether the server has a database of that name.
inline bool databaseExists(const QByteArray &name)
{
    Connection db = admin();
    return !column(db.get(), "SELECT 1 FROM pg_database WHERE datname = $1", {name}).isEmpty();
}

/// Every object of its own a database holds, by kind and name: relations,
/// types, collations and functions outside the server's own schemas.
inline QStringList objects(const QByteArray &database)
{
    Connection db = admin(database);
    if (PQstatus(db.get()) != CONNECTION_OK)
        return {};
    return column(db.get(), R"(
        SELECT 'relation ' || relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
            WHERE nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast')
        UNION ALL SELECT 'type ' || typname FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
            WHERE nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast')
        UNION ALL SELECT 'collation ' || collname FROM pg_collation c JOIN pg_namespace n ON n.oid = c.collnamespace
            WHERE nspname NOT IN ('pg_catalog', 'information_schema')
        UNION ALL SELECT 'function ' || proname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
            WHERE nspname NOT IN ('pg_catalog', 'information_schema')
        ORDER BY 1)");
}

/// The schedule's three tables, in their order.
inline QStringList scheduleTableNames()
{
    return {QStringLiteral("memo_tbl"), QStringLiteral("group_mst"), QStringLiteral("group_tbl")};
}

/// The schedule's tables the database holds, in their order.
inline QStringList scheduleTables(const QByteArray &database)
{
    Connection db = admin(database);
    if (PQstatus(db.get()) != CONNECTION_OK)
        return {};
    QStringList found;
    for (const QString &table : scheduleTableNames()) {
        if (!column(db.get(), "SELECT to_regclass($1)::text", {table.toUtf8()}).value(0).isEmpty())
            found << table;
    }
    return found;
}

/// A database of its own for one test, created from template0 in UTF-8 and
/// dropped again, with whatever the test left in it, when it goes.
class Database
{
public:
    Database()
    {
        if (!facts().ok()) {
            m_error = facts().error;
            return;
        }
        // Unique across the test programs that run side by side.
        static std::atomic<int> counter{0};
        const QByteArray name = "dravolin_test_" + QByteArray::number(QCoreApplication::applicationPid()) +
                                '_' + QByteArray::number(++counter);
        Connection admin = maintenance();
        if (PQstatus(admin.get()) != CONNECTION_OK) {
            m_error = QString::fromUtf8(PQerrorMessage(admin.get()));
            return;
        }
        Result created = exec(admin.get(), "CREATE DATABASE " + quoted(admin.get(), name) +
                                               " TEMPLATE template0 ENCODING 'UTF8'");
        if (PQresultStatus(created.get()) != PGRES_COMMAND_OK) {
            m_error = QString::fromUtf8(PQresultErrorMessage(created.get()));
            return;
        }
        m_name = name;
    }

    ~Database()
    {
        if (m_name.isEmpty())
            return;
        Connection admin = maintenance();
        // FORCE ends the connections a failed test left open.
        Result dropped =
            exec(admin.get(), "DROP DATABASE IF EXISTS " + quoted(admin.get(), m_name) + " WITH (FORCE)");
        if (PQresultStatus(dropped.get()) != PGRES_COMMAND_OK)
            qWarning("Could not drop the test database %s: %s", m_name.constData(),
                     PQresultErrorMessage(dropped.get()));
    }

    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool ok() const { return !m_name.isEmpty(); }
    /// Why the database could not be created.
    QString error() const { return m_error; }
    QByteArray name() const { return m_name; }

    /// A connection to this database, as the superuser over the socket by default.
    Connection connect(const Role &role = facts().admin, Route route = Route::Socket,
                       const char *password = nullptr) const
    {
        return PgServer::connect(role, m_name, route, password);
    }

private:
    static Connection maintenance() { return PgServer::connect(facts().admin, "postgres", Route::Socket); }

    static QByteArray quoted(PGconn *connection, const QByteArray &identifier)
    {
        char *escaped = PQescapeIdentifier(connection, identifier.constData(), size_t(identifier.size()));
        const QByteArray result(escaped);
        PQfreemem(escaped);
        return result;
    }

    QByteArray m_name;
    QString m_error;
};

} // namespace PgServer
