#include "database/ScheduleCopy.h"

#include "database/collation/JapaneseCollation.h"
#include "database/engine/ConnectionString.h"
#include "database/engine/PostgresDialect.h"
#include "database/engine/PostgresServerTarget.h"
#include "database/engine/SqlText.h"
#include "database/engine/Sqlite3.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <cerrno>
#include <unistd.h>

namespace ScheduleCopy {

namespace {

const Sqlite3::Api &sqlite()
{
    return *Sqlite3::api();
}

// A copy that cannot go on, with how it ended; thrown from inside the
// server's transaction as well, which it then rolls back.
struct Stop {
    Result result;
};

// A copy that ended with this outcome, for this cause.
Result ended(Outcome outcome, const std::optional<Failure> &cause = std::nullopt)
{
    Result result;
    result.outcome = outcome;
    result.cause = cause;
    return result;
}

[[noreturn]] void stop(Outcome outcome, const Failure &cause)
{
    throw Stop{ended(outcome, cause)};
}

// The server refused a COPY, in either direction, for a reason of its own.
[[noreturn]] void serverStop(const Jet::ServerRefusal &refused)
{
    Result result;
    result.outcome = Outcome::Server;
    result.server.failure = Jet::Failure::Engine;
    result.server.cause = Failure::server(refused.sqlState.toLatin1(), refused.message);
    throw Stop{result};
}

// SQLite's code and words for the connection's last failure.
Failure sqliteFailure(sqlite3 *db)
{
    return Failure::sqlite(sqlite().errcode(db), QString::fromUtf8(sqlite().errmsg(db)));
}

QString text(const char16_t *utf16)
{
    return QString::fromUtf16(utf16);
}

// One table of the schema as the copy needs it: its columns in order, its
// key and its counter.
struct Table {
    QString name;
    QStringList columns;
    QString key;
    QString counter;     // empty when the table has none
    QList<bool> numeric; // per column: a number rather than a text
    qint64 rows = 0;
    qint64 highest = 0; // the file's counter: the highest number it ever gave
};

QList<Table> scheduleTables()
{
    QList<Table> tables;
    for (const ScheduleDatabase::SchemaTable &schema : ScheduleDatabase::schema()) {
        Table table{text(schema.name), {}, text(schema.keyField), {}, {}};
        for (const ScheduleDatabase::SchemaField &field : schema.fields) {
            table.columns << text(field.name);
            table.numeric << (field.type == Jet::dbInteger || field.type == Jet::dbLong);
            if (field.attributes & Jet::dbAutoIncrField)
                table.counter = text(field.name);
        }
        tables << table;
    }
    return tables;
}

using Jet::SqlText::literal;
using Jet::SqlText::quoted;

// A statement on the file, stepped a row at a time.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql) : m_db(db)
    {
        const QByteArray utf8 = sql.toUtf8();
        m_rc = sqlite().prepare_v2(db, utf8.constData(), int(utf8.size()), &m_statement, nullptr);
    }
    ~Statement() { sqlite().finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool prepared() const { return m_rc == SQLITE_OK; }
    int code() const { return m_rc; }
    // Whether a row came; a failure ends the copy as the file's. After the
    // last row, false for good (SQLite would start the statement again).
    bool next()
    {
        if (m_rc == SQLITE_DONE)
            return false;
        m_rc = sqlite().step(m_statement);
        if (m_rc == SQLITE_ROW)
            return true;
        if (m_rc != SQLITE_DONE)
            stop(Outcome::Unreadable, sqliteFailure(m_db));
        return false;
    }
    sqlite3_stmt *get() const { return m_statement; }
    qint64 integer(int column) const { return sqlite().column_int64(m_statement, column); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    int m_rc = SQLITE_OK;
};

// The schedule file, open for reading in one read transaction: what it
// gives from the first read on is one snapshot, whatever another program
// writes meanwhile (a writer waits for the end of it).
class File
{
public:
    explicit File(const QString &path)
    {
        const QFileInfo info(path);
        if (!info.exists())
            stop(Outcome::Unreadable, Failure::system(ENOENT));
        if (!info.isFile())
            stop(Outcome::Unreadable, Failure::refused(Failure::Refusal::NotRegular));
        const int rc = sqlite().open_v2(QFile::encodeName(path).constData(), &m_db,
                                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            stop(Outcome::Unreadable,
                 m_db ? sqliteFailure(m_db) : Failure::sqlite(rc, QString::fromUtf8(sqlite().errstr(rc))));
        // A program that is committing holds the file a moment.
        sqlite().busy_timeout(m_db, 5000);
        const JapaneseCollation::SqliteCalls calls{sqlite().create_collation_v2, sqlite().errmsg,
                                                   sqlite().mprintf};
        JapaneseCollation::registerWith(m_db, calls, nullptr);
        if (sqlite().exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            stop(Outcome::Unreadable, sqliteFailure(m_db));

        // The first read: where a file that is no database at all shows.
        Statement id(m_db, QStringLiteral("PRAGMA application_id"));
        const int read = id.prepared() ? sqlite().step(id.get()) : id.code();
        if (read != SQLITE_ROW)
            stop((sqlite().errcode(m_db) & 0xFF) == SQLITE_NOTADB ? Outcome::NotSchedule
                                                                  : Outcome::Unreadable,
                 sqliteFailure(m_db));
        if (id.integer(0) != ScheduleDatabase::ApplicationId)
            stop(Outcome::NotSchedule,
                 Failure::words(QStringLiteral("application id %1, not %2")
                                    .arg(QString::number(quint32(id.integer(0)), 16),
                                         QString::number(ScheduleDatabase::ApplicationId, 16))));
    }
    ~File()
    {
        if (m_db)
            sqlite().close_v2(m_db);
    }
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // Counts the table's rows and finds its counter; a table or column that
    // is missing makes the file no schedule database.
    void survey(Table &table)
    {
        Statement count(m_db, QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table.name)));
        Statement columns(m_db, select(table));
        if (!count.prepared() || !columns.prepared())
            stop(Outcome::NotSchedule, sqliteFailure(m_db));
        count.next();
        table.rows = count.integer(0);
        if (table.counter.isEmpty())
            return;
        // The counter's high-water mark, past numbers of deleted rows.
        Statement mark(m_db, QStringLiteral("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE "
                                            "name = %1), 0), coalesce((SELECT max(%2) FROM %3), 0))")
                                 .arg(literal(table.name), quoted(table.counter), quoted(table.name)));
        if (!mark.prepared())
            stop(Outcome::NotSchedule, sqliteFailure(m_db));
        mark.next();
        table.highest = mark.integer(0);
    }

    // The rows in the order they are sent, so that the server's line number
    // finds the row again.
    static QString select(const Table &table)
    {
        QStringList columns;
        for (const QString &column : table.columns)
            columns << quoted(column);
        return QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(u','), quoted(table.name));
    }

    // The key of the table's row at `line` (from 1) of its copy.
    QString keyAt(const Table &table, qint64 line)
    {
        Statement row(m_db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1 OFFSET %3")
                                .arg(quoted(table.key), quoted(table.name), QString::number(line - 1)));
        if (!row.prepared() || !row.next())
            return QString();
        const char *value = reinterpret_cast<const char *>(sqlite().column_text(row.get(), 0));
        return table.key + QStringLiteral(" = ") + QString::fromUtf8(value ? value : "");
    }

    sqlite3 *db() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// One value in COPY's text format: NULL as \N, and the characters that
// would end the field or the line escaped.
void appendValue(QByteArray &out, sqlite3_stmt *row, int column)
{
    switch (sqlite().column_type(row, column)) {
    case SQLITE_NULL:
        out += "\\N";
        return;
    case SQLITE_INTEGER:
        out += QByteArray::number(sqlite().column_int64(row, column));
        return;
    default:
        break;
    }
    const char *value = reinterpret_cast<const char *>(sqlite().column_text(row, column));
    const char *const end = value + sqlite().column_bytes(row, column);
    // The plain stretches between the characters to escape go in whole:
    // most texts have none of them.
    while (value < end) {
        const char *special = value;
        while (special < end && *special != '\\' && *special != '\n' && *special != '\r' && *special != '\t')
            ++special;
        out.append(value, special - value);
        if (special == end)
            break;
        out += '\\';
        out += *special == '\n' ? 'n' : *special == '\r' ? 'r' : *special == '\t' ? 't' : '\\';
        value = special + 1;
    }
}

// The line of the copy a refusal names ("COPY memo_tbl, line 3, column …").
qint64 lineOf(const QString &context)
{
    static const QRegularExpression line(QStringLiteral("^COPY [^,]*, line (\\d+)"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(context);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// How many rows go by between two reports of progress.
constexpr qint64 ProgressStep = 2000;
// The size of one chunk of the copy.
constexpr qsizetype ChunkSize = 16 * 1024;

class Copier
{
public:
    Copier(File &file, QList<Table> &tables, const Progress &progress)
        : m_file(file), m_tables(tables), m_progress(progress)
    {
        for (const Table &table : tables)
            m_total += table.rows;
    }

    void operator()(Jet::ServerSession &session)
    {
        for (const Table &table : m_tables)
            copyTable(session, table);
        for (const Table &table : m_tables) {
            if (table.counter.isEmpty() || table.highest <= 0)
                continue;
            const Jet::ServerRefusal refused = session.exec(
                Jet::PostgresDialect::setCounter(session.schema(), table.name, table.counter, table.highest)
                    .toUtf8());
            if (refused.refused())
                serverStop(refused);
        }
        m_result.rows = m_copied;
    }

    qint64 copied() const { return m_copied; }

private:
    void copyTable(Jet::ServerSession &session, const Table &table)
    {
        Statement rows(m_file.db(), File::select(table));
        if (!rows.prepared())
            stop(Outcome::Unreadable, sqliteFailure(m_file.db()));
        const int columns = int(table.columns.size());
        const auto next = [&](QByteArray &chunk) {
            chunk.reserve(ChunkSize + 4096);
            while (chunk.size() < ChunkSize && rows.next()) {
                for (int column = 0; column < columns; ++column) {
                    if (column > 0)
                        chunk += '\t';
                    appendValue(chunk, rows.get(), column);
                }
                chunk += '\n';
                if (++m_copied % ProgressStep == 0 && m_progress)
                    m_progress(m_copied, m_total);
            }
            return !chunk.isEmpty();
        };
        const Jet::ServerRefusal refused = session.copyIn(
            Jet::PostgresDialect::copyFrom(session.schema(), table.name, table.columns).toUtf8(), next);
        if (refused.refused()) {
            const qint64 line = lineOf(refused.context);
            // A row the server's rules refuse (a check, the key, a type):
            // its table, its key and the rule; anything else is the server's.
            if (line > 0 && (refused.sqlState.startsWith(QStringLiteral("23")) ||
                             refused.sqlState.startsWith(QStringLiteral("22")))) {
                Result result;
                result.outcome = Outcome::BrokenRow;
                result.table = table.name;
                result.key = m_file.keyAt(table, line);
                result.rule = refused.constraint.isEmpty() ? refused.message : refused.constraint;
                result.cause = Failure::server(refused.sqlState.toLatin1(), refused.message);
                throw Stop{result};
            }
            serverStop(refused);
        }
        if (m_progress)
            m_progress(m_copied, m_total);
    }

    File &m_file;
    QList<Table> &m_tables;
    const Progress &m_progress;
    qint64 m_total = 0;
    qint64 m_copied = 0;
    Result m_result;
};

// How a copy ended that the server's side refused: stopped on request, or
// the server's failure.
Result serverFailed(const Jet::Error &error, const Jet::ServerAttempt &attempt)
{
    Result result;
    result.outcome = error.failure() == Jet::Failure::Cancelled && attempt.cancelled() ? Outcome::Interrupted
                                                                                       : Outcome::Server;
    result.server = ScheduleDatabase::failed(error);
    return result;
}

// One field of a row in COPY's text format, its escapes undone; false for
// NULL (\N).
bool unescape(const char *from, const char *end, QByteArray &out)
{
    out.clear();
    if (end - from == 2 && from[0] == '\\' && from[1] == 'N')
        return false;
    while (from < end) {
        const char c = *from++;
        if (c != '\\' || from == end) {
            out += c;
            continue;
        }
        const char e = *from++;
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'v':
            out += '\v';
            break;
        default:
            out += e;
            break;
        }
    }
    return true;
}

// The new file, written in one transaction under a name of its own beside
// the file's, and given the file's name only once complete, and only where
// nothing has it: whatever ends the copy before leaves nothing behind.
class NewFile
{
public:
    explicit NewFile(const QString &path)
        : m_path(QFileInfo(path).absoluteFilePath()),
          m_part(QFileInfo(m_path).dir().filePath(QStringLiteral(".%1.part-%2")
                                                      .arg(QFileInfo(m_path).fileName())
                                                      .arg(QCoreApplication::applicationPid())))
    {
        QFile::remove(m_part);
        const ScheduleDatabase::Result made = ScheduleDatabase::create(m_part);
        if (made.failure != Jet::Failure::None)
            stop(Outcome::CannotWrite, made.cause.value_or(Failure::words(made.description())));
        m_made = true;
        if (sqlite().open_v2(QFile::encodeName(m_part).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            stop(Outcome::CannotWrite, sqliteFailure(m_db));
        const JapaneseCollation::SqliteCalls calls{sqlite().create_collation_v2, sqlite().errmsg,
                                                   sqlite().mprintf};
        JapaneseCollation::registerWith(m_db, calls, nullptr);
        exec("BEGIN IMMEDIATE");
    }
    ~NewFile()
    {
        if (m_db)
            sqlite().close_v2(m_db);
        if (m_made)
            QFile::remove(m_part);
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    sqlite3 *db() const { return m_db; }

    void exec(const QString &sql)
    {
        if (sqlite().exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            stop(Outcome::CannotWrite, sqliteFailure(m_db));
    }

    // Commits, and gives the file its name unless something has it by now.
    void publish()
    {
        exec(QStringLiteral("COMMIT"));
        sqlite().close_v2(m_db);
        m_db = nullptr;
        if (::link(QFile::encodeName(m_part).constData(), QFile::encodeName(m_path).constData()) != 0) {
            const int error = errno;
            if (error == EEXIST)
                throw Stop{ended(Outcome::FileExists)};
            stop(Outcome::CannotWrite, Failure::system(error));
        }
    }

private:
    QString m_path;
    QString m_part;
    sqlite3 *m_db = nullptr;
    bool m_made = false;
};

// The server's rows of one table into the file, by its own rules.
void copyBack(Jet::ServerReading &server, NewFile &file, const Table &table, qint64 &copied, qint64 total,
              const Progress &progress)
{
    QStringList marks;
    for (qsizetype i = 0; i < table.columns.size(); ++i)
        marks << QStringLiteral("?");
    QStringList names;
    for (const QString &column : table.columns)
        names << quoted(column);
    Statement insert(file.db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(quoted(table.name), names.join(u','), marks.join(u',')));
    if (!insert.prepared())
        stop(Outcome::CannotWrite, sqliteFailure(file.db()));
    const int keyColumn = int(table.columns.indexOf(table.key));
    std::optional<Result> broken;
    QByteArray field;
    const auto row = [&](const char *line, int size) {
        if (broken)
            return;
        const char *end = line + size;
        if (end > line && end[-1] == '\n')
            --end;
        const char *from = line;
        QString key;
        for (int column = 0; column < table.columns.size(); ++column) {
            const char *tab = from;
            while (tab < end && *tab != '\t')
                ++tab;
            if (!unescape(from, tab, field))
                sqlite().bind_null(insert.get(), column + 1);
            else if (table.numeric.value(column))
                sqlite().bind_int64(insert.get(), column + 1, field.toLongLong());
            else
                sqlite().bind_text(insert.get(), column + 1, field.constData(), int(field.size()),
                                   SQLITE_TRANSIENT);
            if (column == keyColumn)
                key = table.key + QStringLiteral(" = ") + QString::fromUtf8(field);
            from = tab < end ? tab + 1 : end;
        }
        const int rc = sqlite().step(insert.get());
        if (rc != SQLITE_DONE) {
            Result result;
            result.outcome = (rc & 0xFF) == SQLITE_CONSTRAINT ? Outcome::BrokenRow : Outcome::CannotWrite;
            result.table = table.name;
            result.key = key;
            result.rule = QString::fromUtf8(sqlite().errmsg(file.db()));
            result.cause = sqliteFailure(file.db());
            broken = result;
            return;
        }
        sqlite().reset(insert.get());
        if (++copied % ProgressStep == 0 && progress)
            progress(copied, total);
    };
    const QString order = table.counter.isEmpty() ? table.key : table.counter;
    const Jet::ServerRefusal refused = server.copyOut(
        Jet::PostgresDialect::copyTo(server.schema(), table.name, table.columns, order).toUtf8(), row);
    if (broken)
        throw Stop{*broken};
    if (refused.refused())
        serverStop(refused);
}

} // namespace

Result copyToFile(const QString &connection, const QString &file, const Jet::PasswordSource &askPassword,
                  const Progress &progress, Jet::ServerAttempt *givenAttempt)
{
    if (!ConnectionString::namesServer(connection))
        return ended(Outcome::NotServer);
    // Nothing of the file's name is ever replaced, a link that leads
    // nowhere neither.
    if (const QFileInfo there(file); there.exists() || there.isSymLink())
        return ended(Outcome::FileExists);
    if (const std::optional<Failure> unloaded = Sqlite3::load())
        return ended(Outcome::CannotWrite, unloaded);
    Jet::ServerAttempt ownAttempt;
    Jet::ServerAttempt &attempt = givenAttempt ? *givenAttempt : ownAttempt;
    attempt.setTotalLimit(Jet::ServerAttempt::NoLimit);
    attempt.setStatementLimit(Jet::ServerAttempt::NoLimit);
    attempt.setProgressLimit(ProgressLimit);
    try {
        const std::unique_ptr<Jet::ServerReading> server =
            Jet::readFromServer(connection, ScheduleDatabase::tableNames(), askPassword, attempt);
        QList<Table> tables = scheduleTables();
        QStringList missing;
        for (const Table &table : tables)
            if (!server->tables().contains(table.name))
                missing << table.name;
        if (server->schema().isEmpty() || !missing.isEmpty())
            stop(Outcome::NotSchedule,
                 Failure::words(
                     QStringLiteral("database %1 has no table %2 in schema %3")
                         .arg(server->database(), missing.join(QStringLiteral(", ")), server->schema())));
        // Made before the mark was written, or marked with this schema.
        if (!server->mark().isEmpty() && server->mark() != QLatin1String(ScheduleDatabase::ServerMark))
            stop(Outcome::NotSchedule,
                 Failure::words(QStringLiteral("its tables are marked \"%1\", not \"%2\"")
                                    .arg(server->mark(), QLatin1String(ScheduleDatabase::ServerMark))));
        qint64 total = 0;
        for (Table &table : tables) {
            table.rows =
                server->number(Jet::PostgresDialect::rowCount(server->schema(), table.name).toUtf8());
            total += table.rows;
            if (!table.counter.isEmpty())
                table.highest = server->number(
                    Jet::PostgresDialect::counterOf(server->schema(), table.name, table.counter).toUtf8());
        }

        NewFile made(file);
        qint64 copied = 0;
        for (const Table &table : tables)
            copyBack(*server, made, table, copied, total, progress);
        // The counters go on from the server's, past numbers of rows gone.
        for (const Table &table : tables) {
            if (table.counter.isEmpty() || table.highest <= 0)
                continue;
            const QString name = literal(table.name);
            const QString highest = QString::number(table.highest);
            made.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, %2) WHERE name = %1; "
                                     "INSERT INTO sqlite_sequence(name, seq) SELECT %1, %2 "
                                     "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = %1)")
                          .arg(name, highest));
        }
        made.publish();
        if (progress)
            progress(copied, total);
        Result result;
        result.rows = copied;
        return result;
    } catch (const Stop &stopped) {
        return stopped.result;
    } catch (const Jet::Error &error) {
        return serverFailed(error, attempt);
    }
}

Result copy(const QString &file, const QString &connection, const Jet::PasswordSource &askPassword,
            const Progress &progress, Jet::ServerAttempt *givenAttempt)
{
    Jet::ServerAttempt ownAttempt;
    Jet::ServerAttempt &attempt = givenAttempt ? *givenAttempt : ownAttempt;
    if (!ConnectionString::namesServer(connection))
        return ended(Outcome::NotServer);
    if (const std::optional<Failure> unloaded = Sqlite3::load())
        return ended(Outcome::Unreadable, unloaded);
    try {
        // The file first: a file that cannot be copied never reaches the server.
        File source(file);
        QList<Table> tables = scheduleTables();
        for (Table &table : tables)
            source.survey(table);

        Copier copier(source, tables, progress);
        // Many rows take their time: the copy is bounded by its connections'
        // own limits, the lock waits and the progress of each wait, not by
        // a create's.
        attempt.setTotalLimit(Jet::ServerAttempt::NoLimit);
        attempt.setStatementLimit(Jet::ServerAttempt::NoLimit);
        attempt.setProgressLimit(ProgressLimit);
        const auto makeTarget = [&]() -> std::unique_ptr<Jet::Target> {
            return Jet::createOnServer(connection, ScheduleDatabase::tableNames(), askPassword,
                                       std::ref(copier), &attempt,
                                       QString::fromLatin1(ScheduleDatabase::ServerMark));
        };
        const std::unique_ptr<Jet::Database> db =
            Jet::DBEngine::CreateDatabase(makeTarget, ScheduleDatabase::localeText());
        for (const Jet::TableDef &table : ScheduleDatabase::tableDefs())
            db->TableDefs.Append(table);
        db->Close();
        Result result;
        result.rows = copier.copied();
        return result;
    } catch (const Stop &stopped) {
        return stopped.result;
    } catch (const Jet::Error &error) {
        return serverFailed(error, attempt);
    }
}

} // namespace ScheduleCopy
