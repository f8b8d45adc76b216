#include "database/engine/SqliteFileTarget.h"

#include "database/collation/JapaneseCollation.h"
#include "database/engine/Sqlite3.h"
#include "database/engine/SqliteDialect.h"
#include "files/NewFile.h"

#include <QFileInfo>

namespace Jet {

namespace {

// SQLite, opened by createSqliteFile() before anything here runs.
const Sqlite3::Api &sqlite()
{
    return *Sqlite3::api();
}

// SQLite's description of the connection's last failure; for a failure of the
// file itself, the system's reason as well ("disk I/O error" alone does not
// tell a full disk from a lost network share).
QString describe(sqlite3 *db, const char *message = nullptr)
{
    QString description = QString::fromUtf8(message ? message : sqlite().errmsg(db));
    const int code = sqlite().errcode(db) & 0xFF;
    const int systemError = sqlite().system_errno(db);
    if (systemError != 0 && (code == SQLITE_IOERR || code == SQLITE_CANTOPEN || code == SQLITE_FULL))
        description += QStringLiteral(" (%1)").arg(qt_error_string(systemError));
    return description;
}

class SqliteFileTarget final : public Target
{
public:
    SqliteFileTarget(const QString &path, std::unique_ptr<NewFile::Unnamed> file)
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
            throw Error(Failure::Engine, m_db ? describe(m_db) : QString::fromUtf8(sqlite().errstr(rc)));
        sqlite().extended_result_codes(m_db, 1);

        char *message = nullptr;
        const JapaneseCollation::SqliteCalls calls{sqlite().create_collation_v2, sqlite().errmsg,
                                                   sqlite().mprintf};
        if (JapaneseCollation::registerWith(m_db, calls, &message) != SQLITE_OK) {
            const QString description =
                QString::fromUtf8(message ? message : "cannot register the collation");
            sqlite().free(message);
            throw Error(Failure::Engine, description);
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
            throw Error(Failure::Engine, describe(m_db));
        const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
        sqlite().free(data);
        if (sqlite().close(m_db) != SQLITE_OK)
            throw Error(Failure::Engine, describe(m_db));
        m_db = nullptr;
        if (const QString error = m_file->write(bytes); !error.isEmpty())
            throw Error(Failure::CannotCreate, error);
        if (const QString error = m_file->publish(m_path); !error.isEmpty())
            throw Error(Failure::CannotPublish, error);
        m_file.reset();
    }

private:
    void exec(const QString &sql)
    {
        char *message = nullptr;
        if (sqlite().exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString description = describe(m_db, message);
            sqlite().free(message);
            throw Error(Failure::Engine, description);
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

    QString m_path;                           // where the file is to appear, absolute
    std::unique_ptr<NewFile::Unnamed> m_file; // null once published or discarded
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
    QString unloaded;
    if (!Sqlite3::api(&unloaded))
        throw Error(
            Failure::Engine,
            QStringLiteral("SQLite (%1) cannot be opened: %2").arg(QLatin1String(Sqlite3::Soname), unloaded));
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
    const QFileInfo target(path);
    // Made first, so that a folder that refuses the file says so before
    // anything is built.
    auto unnamed = std::make_unique<NewFile::Unnamed>(target.absolutePath());
    if (!unnamed->error().isEmpty())
        throw Error(Failure::CannotCreate, unnamed->error());
    auto file = std::make_unique<SqliteFileTarget>(target.absoluteFilePath(), std::move(unnamed));
    file->open(applicationId);
    return file;
}

} // namespace Jet
