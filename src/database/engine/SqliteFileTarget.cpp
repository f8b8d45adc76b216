#include "database/engine/SqliteFileTarget.h"

#include "database/collation/JapaneseCollation.h"
#include "database/engine/Sqlite3.h"
#include "database/engine/SqliteDialect.h"
#include "files/NamelessFile.h"
#include "files/NewFile.h"

namespace Jet {

namespace {

// SQLite, opened by createSqliteFile() before anything here runs.
const Sqlite3::Api &sqlite()
{
    return *Sqlite3::api();
}

// The connection's last failure, by SQLite's extended result code; for a
// failure of the file itself, the system's reason in the words as well
// ("disk I/O error" alone does not tell a full disk from a lost network
// share).
::Failure failureOf(sqlite3 *db, const char *message = nullptr)
{
    QString words = QString::fromUtf8(message ? message : sqlite().errmsg(db));
    const int code = sqlite().errcode(db);
    const int systemError = sqlite().system_errno(db);
    const int primary = code & 0xFF;
    if (systemError != 0 && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL))
        words += QStringLiteral(" (%1)").arg(qt_error_string(systemError));
    return ::Failure::sqlite(code, words);
}

class SqliteFileTarget final : public Target
{
public:
    SqliteFileTarget(const QString &path, std::unique_ptr<NamelessFile> file)
        : m_path(path), m_file(std::move(file))
    {
    }
    ~SqliteFileTarget() override { discard(); }

    // The database is built in memory and reaches the disk whole, in a file
    // that has no name until it is complete: a create stopped at any moment,
    // even killed, leaves nothing behind.
    void open(qint32 applicationId)
    {
        const int rc =
            sqlite().open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            throw Error(Failure::Engine, m_db
                                             ? failureOf(m_db)
                                             : ::Failure::sqlite(rc, QString::fromUtf8(sqlite().errstr(rc))));
        sqlite().extended_result_codes(m_db, 1);

        char *message = nullptr;
        const JapaneseCollation::SqliteCalls calls{sqlite().create_collation_v2, sqlite().errmsg,
                                                   sqlite().mprintf};
        if (const int rc = JapaneseCollation::registerWith(m_db, calls, &message); rc != SQLITE_OK) {
            const ::Failure failure =
                ::Failure::sqlite(rc, QString::fromUtf8(message ? message : "cannot register the collation"));
            sqlite().free(message);
            throw Error(Failure::Engine, failure);
        }

        exec(SqliteDialect::journalInMemory());
        exec(SqliteDialect::begin(applicationId));
    }

    void createTable(const CheckedTable &table) override
    {
        for (const QString &statement : SqliteDialect::createTable(table))
            exec(statement);
    }

    void close() override
    {
        exec(SqliteDialect::commit());
        sqlite3_int64 size = 0;
        unsigned char *data = sqlite().serialize(m_db, "main", &size, 0);
        if (!data)
            throw Error(Failure::Engine, failureOf(m_db));
        const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
        sqlite().free(data);
        if (sqlite().close(m_db) != SQLITE_OK)
            throw Error(Failure::Engine, failureOf(m_db));
        m_db = nullptr;
        if (const std::optional<::Failure> failure = m_file->write(bytes))
            throw Error(Failure::CannotCreate, *failure);
        if (const std::optional<::Failure> failure = m_file->publish(m_path))
            throw Error(Failure::CannotPublish, *failure);
        m_file.reset();
    }

private:
    void exec(const QString &sql)
    {
        char *message = nullptr;
        if (sqlite().exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const ::Failure failure = failureOf(m_db, message);
            sqlite().free(message);
            throw Error(Failure::Engine, failure);
        }
    }

    // Everything made so far goes: the connection with what it holds, and
    // the file that was to take the database.
    void discard()
    {
        if (m_db) {
            sqlite().close_v2(m_db);
            m_db = nullptr;
        }
        m_file.reset();
    }

    QString m_path;                       // where the file is to appear, absolute, as typed
    std::unique_ptr<NamelessFile> m_file; // null once published or discarded
    sqlite3 *m_db = nullptr;
};

// The first control character of the path as "U+XXXX", or an empty text.
// The system would cut the name at a NUL, and a tab or a line break is
// nothing a user means to put into a file name.
QString firstControlCharacter(const QString &path)
{
    for (const QChar c : path) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
    }
    return QString();
}

// Whether the system takes the path from its root, not from the working
// folder. Qt's own test would count ":/..." as absolute, a path into the
// program's resources, which no file can be created in.
bool isAbsoluteHere(const QString &path)
{
    return path.startsWith(u'/');
}

} // namespace

std::unique_ptr<Target> createSqliteFile(const QString &path, qint32 applicationId)
{
    if (const std::optional<::Failure> unloaded = Sqlite3::load())
        throw Error(Failure::Engine, QStringLiteral("SQLite (%1) cannot be opened: %2")
                                         .arg(QLatin1String(Sqlite3::Soname), unloaded->detail()));
    const QString control = firstControlCharacter(path);
    if (!control.isEmpty())
        throw Error(Failure::ControlCharacter, control);
    // A relative name would be made in whatever folder the program happens to
    // run in, where nobody would look for it; the other system's forms (a
    // drive letter, a server's share) are relative names here, and so is
    // ":memory:", which would not even reach the disk.
    if (!isAbsoluteHere(path))
        throw Error(Failure::NotAbsolute, QString());
    if (NewFile::entryExists(path))
        throw Error(Failure::AlreadyExists, NewFile::alreadyExists());
    // Made first, so that a folder that refuses the file says so before
    // anything is built. The folder and the name are the path's text as it
    // stands, for the system to resolve as it resolves every open of it:
    // cleaned as text, "missing/../x" would be made beside "missing", and
    // "link/../x" beside the link instead of above the link's target.
    auto nameless = std::make_unique<NamelessFile>();
    if (const std::optional<::Failure> failure = nameless->open(NewFile::folderOf(path)))
        throw Error(Failure::CannotCreate, *failure);
    auto file = std::make_unique<SqliteFileTarget>(path, std::move(nameless));
    file->open(applicationId);
    return file;
}

} // namespace Jet
