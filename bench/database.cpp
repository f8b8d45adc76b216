// Creating the schedule database, beside the same SQL run with plain
// sqlite3_exec into a fresh file: what the engine layer (the temporary name,
// the object model, the publication and the folder sync) costs on top of
// SQLite's own work.
//
// And the schema on a PostgreSQL server, beside the same DDL sent through
// plain libpq, when BENCH_PG holds a connection string that names an empty
// database the benchmark may fill and empty again, for example
//   BENCH_PG='postgresql://dravolin_admin@%2Ftmp%2Fdravolin-pg.XXXXXX:PORT/bench'
// (tests/support/pgserver start DIR starts a server and writes its facts).

#include "database/ScheduleDatabase.h"
#include "database/collation/JapaneseCollation.h"
#include "database/engine/PostgresDialect.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <libpq-fe.h>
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

// What a create leaves, taken away again; the server's reason when it cannot be.
QByteArray emptyServerDatabase()
{
    PGconn *db = connectTo(serverDatabase().toUtf8());
    PGresult *result =
        PQexec(db, "DROP TABLE IF EXISTS memo_tbl, group_mst, group_tbl; "
                   "DROP FUNCTION IF EXISTS japanese_fold(text); DROP COLLATION IF EXISTS japanese");
    const QByteArray error =
        PQresultStatus(result) == PGRES_COMMAND_OK ? QByteArray() : QByteArray(PQresultErrorMessage(result));
    PQclear(result);
    PQfinish(db);
    return error;
}

// The same between two runs, not timed.
bool emptyAgain(benchmark::State &state)
{
    state.PauseTiming();
    const QByteArray error = emptyServerDatabase();
    if (!error.isEmpty())
        state.SkipWithError(error.constData());
    state.ResumeTiming();
    return error.isEmpty();
}

// Whether the server database is there and empty.
bool serverReady(benchmark::State &state)
{
    if (serverDatabase().isEmpty()) {
        state.SkipWithError("BENCH_PG names no server database");
        return false;
    }
    const QByteArray error = emptyServerDatabase();
    if (!error.isEmpty())
        state.SkipWithError(error.constData());
    return error.isEmpty();
}

void BM_CreateOnServer(benchmark::State &state)
{
    if (!serverReady(state))
        return;
    for (auto _ : state) {
        const ScheduleDatabase::Result result = ScheduleDatabase::create(serverDatabase());
        if (result.failure != Jet::Failure::None) {
            state.SkipWithError(result.description().toUtf8().constData());
            break;
        }
        if (!emptyAgain(state))
            break;
    }
}

// The same statements, one at a time in one transaction, on a connection of
// plain libpq.
void BM_Baseline_ServerSameDdl(benchmark::State &state)
{
    if (!serverReady(state))
        return;
    QList<QByteArray> script{"BEGIN"};
    for (const QString &statement : Jet::PostgresDialect::prepareSchema())
        script << statement.toUtf8();
    for (const Jet::TableDef &table : ScheduleDatabase::tableDefs())
        for (const QString &statement : Jet::PostgresDialect::createTable(Jet::checkTable(table)))
            script << statement.toUtf8();
    script << "COMMIT";
    const QByteArray connection = serverDatabase().toUtf8();
    for (auto _ : state) {
        PGconn *db = connectTo(connection);
        for (const QByteArray &statement : script) {
            PGresult *result = PQexec(db, statement.constData());
            if (PQresultStatus(result) != PGRES_COMMAND_OK)
                state.SkipWithError(PQresultErrorMessage(result));
            PQclear(result);
        }
        PQfinish(db);
        if (!emptyAgain(state))
            break;
    }
}

} // namespace

BENCHMARK(BM_CreateOnServer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_ServerSameDdl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateScheduleDatabase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_SameSql)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_DefaultJournal)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
