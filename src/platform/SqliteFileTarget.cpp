#include "platform/SqliteFileTarget.h"

#include "platform/JapaneseCollation.h"
#include "platform/NewFile.h"
#include "platform/SqliteDialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace Jet {

namespace {

QByteArray nativeName(const QString &path)
{
#if defined(Q_OS_WIN)
    // SQLite takes UTF-8 file names on Windows as well.
    return QDir::toNativeSeparators(path).toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

// SQLite's description of the connection's last failure; for a failure of the
// file itself, the system's reason as well ("disk I/O error" alone does not
// tell a full disk from a lost network share).
QString describe(sqlite3 *db, const char *message = nullptr)
{
    QString description = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    const int code = sqlite3_errcode(db) & 0xFF;
    const int systemError = sqlite3_system_errno(db);
    if (systemError != 0 && (code == SQLITE_IOERR || code == SQLITE_CANTOPEN || code == SQLITE_FULL))
        description += QStringLiteral(" (%1)").arg(qt_error_string(systemError));
    return description;
}

class SqliteFileTarget final : public Target
{
public:
    SqliteFileTarget(const QString &path, const QString &temporary) : m_path(path), m_temporary(temporary) {}
    ~SqliteFileTarget() override { discard(); }

    // The file is ours and empty; SQLite opens it as a new database. It is
    // not to be created again under this name (nor followed, should the name
    // have been turned into a link to elsewhere).
    void open(qint32 applicationId)
    {
        const int rc = sqlite3_open_v2(nativeName(m_temporary).constData(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc != SQLITE_OK)
            throw Error(Failure::Engine, m_db ? describe(m_db) : QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_extended_result_codes(m_db, 1);

        char *message = nullptr;
        if (JapaneseCollation::registerWith(m_db, &message) != SQLITE_OK) {
            const QString description =
                QString::fromUtf8(message ? message : "cannot register the collation");
            sqlite3_free(message);
            throw Error(Failure::Engine, description);
        }

        // The file gets its name only once it is complete, so a journal on disk
        // would guard nothing: a failure removes the file altogether.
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
        if (sqlite3_close(m_db) != SQLITE_OK)
            throw Error(Failure::Engine, describe(m_db));
        m_db = nullptr;
        const QString error = NewFile::publish(m_temporary, m_path);
        if (!error.isEmpty())
            throw Error(Failure::CannotPublish, error);
        m_temporary.clear();
    }

private:
    void exec(const QString &sql)
    {
        char *message = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString description = describe(m_db, message);
            sqlite3_free(message);
            throw Error(Failure::Engine, description);
        }
    }

    // Everything made so far goes: the connection (rolling back what it
    // holds) and the temporary file.
    void discard()
    {
        if (m_db) {
            sqlite3_close_v2(m_db);
            m_db = nullptr;
        }
        if (!m_temporary.isEmpty()) {
            QFile::remove(m_temporary);
            // A journal only appears if its mode could not be set to memory.
            QFile::remove(m_temporary + QStringLiteral("-journal"));
            m_temporary.clear();
        }
    }

    QString m_path;      // where the file is to appear, absolute
    QString m_temporary; // where it is built; empty once published or removed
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
#if defined(Q_OS_WIN)
    const QString p = QDir::fromNativeSeparators(path);
    return (p.size() >= 3 && p[0].isLetter() && p[1] == u':' && p[2] == u'/') || p.startsWith(u"//");
#else
    return path.startsWith(u'/');
#endif
}

} // namespace

std::unique_ptr<Target> createSqliteFile(const QString &path, qint32 applicationId)
{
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
    const NewFile::Temporary temporary = NewFile::createTemporary(target.absolutePath());
    if (temporary.path.isEmpty())
        throw Error(Failure::CannotCreate, temporary.error);
    auto file = std::make_unique<SqliteFileTarget>(target.absoluteFilePath(), temporary.path);
    file->open(applicationId);
    return file;
}

} // namespace Jet
