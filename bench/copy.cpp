// Moving a schedule file onto a server: `dravolin-config --copy-database`
// with a file of 10,000 and of 100,000 memos, beside `psql \copy` of the
// same memos from CSV into the same schema, the fastest a user could do by
// hand. Both run as programs of their own, timed from start to end, with
// the peak memory of each (its maximum resident set).
//
// BENCH_PG names an empty database the benchmark may fill and empty again,
// as for bench_database, for example
//   BENCH_PG='postgresql://dravolin_admin@%2Ftmp%2Fdravolin-pg.XXXXXX:PORT/bench'

#include "database/ScheduleDatabase.h"
#include "database/collation/JapaneseCollation.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <libpq-fe.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

QByteArray serverDatabase()
{
    return qgetenv("BENCH_PG");
}

// Where the files are made: BENCH_DATABASE_DIR, or the system's temporary folder.
QTemporaryDir &folder()
{
    static QTemporaryDir dir = [] { // HACK
        if (qEnvironmentVariableIsSet("HACKKEEP")) {
            QTemporaryDir d(QStringLiteral("/tmp/bc/keep-XXXXXX"));
            d.setAutoRemove(false);
            return d;
        }
        const QByteArray where = qgetenv("BENCH_DATABASE_DIR");
        return where.isEmpty() ? QTemporaryDir()
                               : QTemporaryDir(QString::fromLocal8Bit(where) + "/bench-XXXXXX"); // HACK
    }();
    return dir;
}

// A file made by 作成 with `memos` memos as a team writes them: a Japanese
// title, a memo of a few lines, the dates; and the same memos as CSV.
struct Files {
    QString schedule;
    QString csv;
};

Files makeFiles(int memos)
{
    const QString base = folder().filePath(QStringLiteral("memos-%1").arg(memos));
    Files files{base + QStringLiteral(".mdb"), base + QStringLiteral(".csv")};
    if (QFile::exists(files.schedule))
        return files;
    if (ScheduleDatabase::create(files.schedule).failure != Jet::Failure::None)
        std::abort();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(files.schedule).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    JapaneseCollation::registerWith(db, {sqlite3_create_collation_v2, sqlite3_errmsg, sqlite3_mprintf},
                                    nullptr);
    const QByteArray fill =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        QByteArray::number(memos) +
        ") INSERT INTO memo_tbl(f_date, f_time, f_title, f_user, f_memo, f_public, f_public_user_flg, "
        "f_public_user, f_public_group_flg, f_public_group, f_popup, f_popdate, f_poptime, f_free) "
        "SELECT datetime('2020-01-01', '+' || (i % 2000) || ' days', '+' || (i % 24) || ' hours'), "
        "printf('%02d:00', i % 24), '定例会議 ' || i || ' ｶｰﾄﾞ', '田中' || (i % 50), "
        "'議題:' || char(10) || '1. 予算の確認' || char(10) || '2. 次回の日程 ' || i, i % 2, 0, '', "
        "1, '営業部', i % 2, datetime('2020-01-01', '+' || (i % 2000) || ' days'), '09:00', 0 FROM n";
    if (sqlite3_exec(db, fill.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();

    // The CSV of the same rows, each value quoted, NULL as nothing.
    QFile csv(files.csv);
    if (!csv.open(QIODevice::WriteOnly))
        std::abort();
    sqlite3_stmt *rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM memo_tbl ORDER BY f_no", -1, &rows, nullptr);
    QByteArray line;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        line.clear();
        for (int i = 0; i < sqlite3_column_count(rows); ++i) {
            if (i > 0)
                line += ',';
            if (sqlite3_column_type(rows, i) == SQLITE_NULL)
                continue;
            QByteArray value(reinterpret_cast<const char *>(sqlite3_column_text(rows, i)));
            line += '"' + value.replace('"', "\"\"") + '"';
        }
        csv.write(line + '\n');
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return files;
}

// Runs SQL on the benchmark's database; the server's reason when it fails.
QByteArray onServer(const char *sql)
{
    const char *keys[] = {"dbname", nullptr};
    const QByteArray connection = serverDatabase();
    const char *values[] = {connection.constData(), nullptr};
    PGconn *db = PQconnectdbParams(keys, values, 1);
    QByteArray error;
    if (PQstatus(db) != CONNECTION_OK) {
        error = PQerrorMessage(db);
    } else {
        PGresult *result = PQexec(db, sql);
        if (PQresultStatus(result) != PGRES_COMMAND_OK)
            error = PQresultErrorMessage(result);
        PQclear(result);
    }
    PQfinish(db);
    return error;
}

QByteArray emptyServer()
{
    return onServer("SET client_min_messages = warning; DROP TABLE IF EXISTS memo_tbl, group_mst, group_tbl; "
                    "DROP FUNCTION IF EXISTS japanese_fold(text); DROP COLLATION IF EXISTS japanese");
}

struct Ran {
    bool ok = false;
    double seconds = 0;
    long peakKiB = 0;
    double cpuSeconds = 0; // the program's own, user and system
};

// A program from start to end, with its peak memory.
Ran runProgram(const std::vector<QByteArray> &arguments)
{
    std::vector<char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Ran ran;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            ran.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            ran.peakKiB = usage.ru_maxrss;
            ran.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                             double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        }
    }
    ran.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return ran;
}

bool ready(benchmark::State &state)
{
    if (serverDatabase().isEmpty()) {
        state.SkipWithError("BENCH_PG names no server database");
        return false;
    }
    const QByteArray error = emptyServer();
    if (!error.isEmpty())
        state.SkipWithError(error.constData());
    return error.isEmpty();
}

// Times the program `arguments` runs, each after `before` (not timed), and
// reports its peak memory and CPU; the database is emptied after each run.
void timeRuns(benchmark::State &state, const std::vector<QByteArray> &arguments,
              const std::function<QByteArray()> &before = {})
{
    long peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        const QByteArray unready = before ? before() : QByteArray();
        const Ran ran = unready.isEmpty() ? runProgram(arguments) : Ran{};
        const QByteArray emptied = emptyServer();
        if (!unready.isEmpty() || !ran.ok || !emptied.isEmpty()) {
            const QByteArray why = !unready.isEmpty() ? unready
                                   : !ran.ok          ? arguments[0] + " failed (run it by hand to see why)"
                                                      : emptied;
            state.SkipWithError(why.constData());
            break;
        }
        state.SetIterationTime(ran.seconds);
        peak = std::max(peak, ran.peakKiB);
        cpu += ran.cpuSeconds;
    }
    state.counters["peak_KiB"] = double(peak);
    state.counters["program_cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void BM_CopyDatabase(benchmark::State &state)
{
    if (!ready(state))
        return;
    const Files files = makeFiles(int(state.range(0)));
    timeRuns(state, {DRAVOLIN_CONFIG_BINARY, "--copy-database", QFile::encodeName(files.schedule),
                     serverDatabase()});
}

// The schema made first (not timed), then psql's \copy of the CSV.
void BM_Baseline_PsqlCopy(benchmark::State &state)
{
    if (!ready(state))
        return;
    const Files files = makeFiles(int(state.range(0)));
    const QByteArray command = "\\copy memo_tbl(f_date, f_time, f_title, f_user, f_memo, f_public, "
                               "f_public_user_flg, f_public_user, f_public_group_flg, f_public_group, f_no, "
                               "f_popup, f_popdate, f_poptime, f_free) FROM '" +
                               QFile::encodeName(files.csv) + "' WITH (FORMAT csv)";
    timeRuns(state,
             {"/usr/bin/psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", serverDatabase(), "-c", command},
             [] {
                 const ScheduleDatabase::Result created =
                     ScheduleDatabase::create(QString::fromUtf8(serverDatabase()));
                 return created.failure == Jet::Failure::None ? QByteArray() : created.description().toUtf8();
             });
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

} // namespace

BENCHMARK(BM_CopyDatabase)->Apply(sizes);
BENCHMARK(BM_Baseline_PsqlCopy)->Apply(sizes);

BENCHMARK_MAIN();
