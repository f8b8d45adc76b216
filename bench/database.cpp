// Creating the schedule database, beside the same SQL run with plain
// sqlite3_exec into a fresh file: what the engine layer (the temporary name,
// the object model, the publication and the folder sync) costs on top of
// SQLite's own work.
//
// And the schema on a PostgreSQL server at a simulated distance, beside the
// same DDL sent through plain libpq a statement at a time, when BENCH_PG
// holds a connection string that names an empty database the benchmark may
// fill and empty again, on a Unix socket or a loopback port, for example
//   BENCH_PG='postgresql://dravolin_admin@%2Ftmp%2Fdravolin-pg.XXXXXX:PORT/bench'
// (tests/support/pgserver start DIR starts a server and writes its facts).

#include "DelayProxy.h"
#include "database/ScheduleDatabase.h"
#include "database/collation/JapaneseCollation.h"
#include "database/engine/PostgresDialect.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

namespace {

// Where the files are made: BENCH_DATABASE_DIR, or the system's temporary folder.
QTemporaryDir &folder()
{
    static QTemporaryDir dir = [] {
        const QByteArray where = qgetenv("BENCH_DATABASE_DIR");
        return where.isEmpty() ? QTemporaryDir()
                               : QTemporaryDir(QString::fromLocal8Bit(where) + "/bench-XXXXXX");
    }();
    return dir;
}

// The statements the engine ran, read back from a file it created, in their
// order, inside the same transaction and with the same settings.
QByteArray engineScript(bool memoryJournal)
{
    const QString path = folder().filePath(QStringLiteral("script.mdb"));
    QFile::remove(path);
    if (ScheduleDatabase::create(path).failure != Jet::Failure::None)
        std::abort();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite%' "
                       "ORDER BY rowid",
                       -1, &statement, nullptr);
    QByteArray script = memoryJournal ? "PRAGMA journal_mode = MEMORY;\n" : "";
    script +=
        "BEGIN IMMEDIATE;\nPRAGMA application_id = " + QByteArray::number(ScheduleDatabase::ApplicationId) +
        ";\n";
    while (sqlite3_step(statement) == SQLITE_ROW)
        script += QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))) + ";\n";
    script += "COMMIT;\n";
    sqlite3_finalize(statement);
    sqlite3_close(db);
    QFile::remove(path);
    return script;
}

void removeAfterwards(benchmark::State &state, const QString &path)
{
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
}

void BM_CreateScheduleDatabase(benchmark::State &state)
{
    const QString path = folder().filePath(QStringLiteral("created.mdb"));
    for (auto _ : state) {
        if (ScheduleDatabase::create(path).failure != Jet::Failure::None) {
            state.SkipWithError("create failed");
            break;
        }
        removeAfterwards(state, path);
    }
}

// The same SQL into a fresh file with plain sqlite3_exec; the collation must
// be known to SQLite for the CREATE TABLE statements to pass.
void runBaseline(benchmark::State &state, const QByteArray &script)
{
    const QString path = folder().filePath(QStringLiteral("baseline.mdb"));
    const QByteArray name = QFile::encodeName(path);
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        JapaneseCollation::registerWith(db, {sqlite3_create_collation_v2, sqlite3_errmsg, sqlite3_mprintf},
                                        nullptr);
        if (sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_close(db);
            break;
        }
        sqlite3_close(db);
        removeAfterwards(state, path);
    }
}

void BM_Baseline_SameSql(benchmark::State &state)
{
    static const QByteArray script = engineScript(true);
    runBaseline(state, script);
}

// For reference: the schema alone, with SQLite's default rollback journal on disk.
void BM_Baseline_DefaultJournal(benchmark::State &state)
{
    static const QByteArray script = engineScript(false);
    runBaseline(state, script);
}

// ---- the server
//
// Each server benchmark runs at a simulated round trip of 0, 5, 20 and 50 ms
// (its argument), through a DelayProxy in front of the server that BENCH_PG
// names by its Unix socket or a loopback port.

QString serverDatabase()
{
    return QString::fromLocal8Bit(qgetenv("BENCH_PG"));
}

PGconn *connectTo(const QByteArray &connection)
{
    const char *keys[] = {"dbname", nullptr};
    const char *values[] = {connection.constData(), nullptr};
    return PQconnectdbParams(keys, values, 1);
}

// What a create leaves, taken away again, straight on the server; the
// server's reason when it cannot be.
QByteArray emptyServerDatabase()
{
    PGconn *db = connectTo(serverDatabase().toUtf8());
    if (PQstatus(db) != CONNECTION_OK) {
        const QByteArray error = PQerrorMessage(db);
        PQfinish(db);
        return error;
    }
    PGresult *result =
        PQexec(db, "SET client_min_messages = warning; DROP TABLE IF EXISTS memo_tbl, group_mst, group_tbl; "
                   "DROP FUNCTION IF EXISTS japanese_fold(text); DROP COLLATION IF EXISTS japanese");
    const QByteArray error =
        PQresultStatus(result) == PGRES_COMMAND_OK ? QByteArray() : QByteArray(PQresultErrorMessage(result));
    PQclear(result);
    PQfinish(db);
    return error;
}

// BENCH_PG with its host and port replaced by the proxy's, as a keyword
// string; and where the proxy forwards to.
struct Proxied {
    QByteArray error;
    std::string socketPath; // the server's socket, or empty for TCP
    int port = 0;           // the server's port
    QByteArray connection;  // through the proxy
};

Proxied proxied(int proxyPort)
{
    Proxied result;
    char *message = nullptr;
    PQconninfoOption *options = PQconninfoParse(serverDatabase().toUtf8().constData(), &message);
    if (!options) {
        result.error = message ? message : "BENCH_PG cannot be read";
        PQfreemem(message);
        return result;
    }
    QByteArray host, port = "5432";
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        if (!option->val || !*option->val)
            continue;
        const QByteArray key = option->keyword;
        QByteArray value = option->val;
        if (key == "host")
            host = value;
        else if (key == "port")
            port = value;
        else if (key != "hostaddr") {
            value.replace('\\', "\\\\").replace('\'', "\\'");
            result.connection += key + "='" + value + "' ";
        }
    }
    PQconninfoFree(options);
    if (host.contains(',') || port.contains(',')) {
        result.error = "BENCH_PG must name one server";
        return result;
    }
    if (host.startsWith('/'))
        result.socketPath = (host + "/.s.PGSQL." + port).toStdString();
    else if (!host.isEmpty() && host != "127.0.0.1" && host != "localhost")
        result.error = "BENCH_PG must name a Unix socket or a loopback port";
    result.port = port.toInt();
    result.connection += "host=127.0.0.1 port=" + QByteArray::number(proxyPort);
    return result;
}

// The proxy for the benchmark's round trip, and the connection string
// through it; false, with the benchmark skipped, when there is none.
bool throughProxy(benchmark::State &state, std::unique_ptr<DelayProxy> &proxy, QByteArray &connection)
{
    if (serverDatabase().isEmpty()) {
        state.SkipWithError("BENCH_PG names no server database");
        return false;
    }
    const QByteArray error = emptyServerDatabase();
    if (!error.isEmpty()) {
        state.SkipWithError(error.constData());
        return false;
    }
    const Proxied where = proxied(0);
    if (!where.error.isEmpty()) {
        state.SkipWithError(where.error.constData());
        return false;
    }
    proxy =
        std::make_unique<DelayProxy>(where.socketPath, where.port, std::chrono::milliseconds(state.range(0)));
    if (!proxy->ok()) {
        state.SkipWithError("the delay proxy cannot listen");
        return false;
    }
    connection = proxied(proxy->port()).connection;
    return true;
}

// Empties the database between two runs, not timed. Never called after
// SkipWithError: the timer may not be paused then.
bool emptyAgain(benchmark::State &state)
{
    state.PauseTiming();
    const QByteArray error = emptyServerDatabase();
    state.ResumeTiming();
    if (!error.isEmpty())
        state.SkipWithError(error.constData());
    return error.isEmpty();
}

void BM_CreateOnServer(benchmark::State &state)
{
    std::unique_ptr<DelayProxy> proxy;
    QByteArray connection;
    if (!throughProxy(state, proxy, connection))
        return;
    const QString where = QString::fromUtf8(connection);
    for (auto _ : state) {
        const ScheduleDatabase::Result result = ScheduleDatabase::create(where);
        if (result.failure != Jet::Failure::None) {
            state.SkipWithError(result.description().toUtf8().constData());
            break;
        }
        if (!emptyAgain(state))
            break;
    }
}

// The same DDL on a connection of plain libpq, one statement a round trip
// in one transaction, with the check for the tables first: as the schema
// was sent before it went in two.
void BM_Baseline_ServerStatementByStatement(benchmark::State &state)
{
    std::unique_ptr<DelayProxy> proxy;
    QByteArray connection;
    if (!throughProxy(state, proxy, connection))
        return;
    const QString schema = QStringLiteral("public");
    QList<QByteArray> script{"BEGIN",
                             "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                             "ON n.oid = c.relnamespace WHERE n.nspname = pg_catalog.current_schema() "
                             "AND c.relname = ANY ('{memo_tbl,group_mst,group_tbl}'::text[])"};
    for (const QString &statement : Jet::PostgresDialect::prepareSchema(schema))
        script << statement.toUtf8();
    for (const Jet::TableDef &table : ScheduleDatabase::tableDefs())
        for (const QString &statement : Jet::PostgresDialect::createTable(schema, Jet::checkTable(table)))
            script << statement.toUtf8();
    script << "COMMIT";
    for (auto _ : state) {
        PGconn *db = connectTo(connection);
        QByteArray error = PQstatus(db) == CONNECTION_OK ? QByteArray() : QByteArray(PQerrorMessage(db));
        for (qsizetype i = 0; error.isEmpty() && i < script.size(); ++i) {
            PGresult *result = PQexec(db, script[i].constData());
            const ExecStatusType status = PQresultStatus(result);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
                error = PQresultErrorMessage(result);
            PQclear(result);
        }
        PQfinish(db);
        if (!error.isEmpty()) {
            state.SkipWithError(error.constData());
            break;
        }
        if (!emptyAgain(state))
            break;
    }
}

} // namespace

// Round trips in milliseconds; the time is the user's wait, not the CPU's.
void roundTrips(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(0)->Arg(5)->Arg(20)->Arg(50)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CreateOnServer)->Apply(roundTrips);
BENCHMARK(BM_Baseline_ServerStatementByStatement)->Apply(roundTrips);
BENCHMARK(BM_CreateScheduleDatabase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_SameSql)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_DefaultJournal)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
