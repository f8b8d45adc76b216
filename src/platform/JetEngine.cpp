#include "platform/JetEngine.h"

#include "database/JapaneseCollation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <sqlite3.h>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Jet {

namespace {

// ---- naming and describing

QString quoted(const QString &identifier)
{
    QString text = identifier;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QString literal(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

QByteArray nativeName(const QString &path)
{
#if defined(Q_OS_WIN)
    // SQLite takes UTF-8 file names on Windows as well.
    return QDir::toNativeSeparators(path).toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

// The system's description of the last failed call.
QString lastSystemError()
{
#if defined(Q_OS_WIN)
    return qt_error_string(int(GetLastError()));
#else
    return qt_error_string(errno);
#endif
}

QString alreadyExists()
{
#if defined(Q_OS_WIN)
    return qt_error_string(ERROR_FILE_EXISTS);
#else
    return qt_error_string(EEXIST);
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

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    // A dangling symbolic link is an entry too: a file made there would be
    // made wherever it points.
    return info.exists() || info.isSymLink();
}

// ---- the file system: a new file beside the path, its publication, its removal

// An empty file of a name nobody else has, made by us, in the folder.
QString createTemporaryFile(const QString &folder)
{
    QString error;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate =
            QStringLiteral("%1/.dravolin-%2.tmp")
                .arg(folder, QString::number(QRandomGenerator::system()->generate64(), 36));
        QFile file(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            return candidate;
        }
        error = file.errorString();
        if (!entryExists(candidate))
            break; // not a clash of names: the folder refuses the file
    }
    throw Error(error);
}

#if !defined(Q_OS_WIN)
// After the rename the folder holds the new name; without this it may be lost
// to a crash although the file's content is on disk. The file is complete
// either way, so a folder that cannot be synchronised is no failure.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
#endif

// Gives the finished file its name. An entry that took the name meanwhile is
// never replaced: the publication fails instead.
void publish(const QString &from, const QString &to)
{
#if defined(Q_OS_WIN)
    // Without MOVEFILE_REPLACE_EXISTING the move refuses an existing target.
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(source.utf16()), reinterpret_cast<LPCWSTR>(target.utf16()),
                     MOVEFILE_WRITE_THROUGH))
        throw Error(lastSystemError());
#else
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return;
    // Older kernels and some file systems do not know the flag; a hard link
    // refuses an existing name just as well.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        throw Error(lastSystemError());
#endif
    if (::link(source.constData(), target.constData()) != 0)
        throw Error(lastSystemError());
    if (::unlink(source.constData()) != 0) {
        const QString error = lastSystemError();
        ::unlink(target.constData());
        throw Error(error);
    }
#endif
}

// ---- the collating order

// The locale text: ";LANGID=0x0411;CP=932;COUNTRY=0". Only the Japanese order
// is known; any other text is refused rather than quietly given another order.
void checkLocale(const QString &locale)
{
    bool japanese = false;
    for (const QString &part : locale.split(u';', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0).trimmed().toUpper();
        const QString value = part.section(u'=', 1).trimmed();
        bool ok = false;
        if (key == u"LANGID") {
            japanese = value.toInt(&ok, 0) == 0x0411 && ok;
            if (!japanese)
                break;
        } else if (key == u"CP") {
            if (value.toInt(&ok) != 932 || !ok) {
                japanese = false;
                break;
            }
        } else if (key != u"COUNTRY") {
            japanese = false;
            break;
        }
    }
    if (!japanese)
        throw Error(QStringLiteral("Unsupported collating order: %1").arg(locale));
}

// ---- table definitions as SQL

const Field *findField(const TableDef &table, const QString &name)
{
    for (const Field &field : table.Fields) {
        if (field.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

bool isText(const Field &field)
{
    return field.Type == dbText || field.Type == dbMemo;
}

void checkField(const TableDef &table, const Field &field)
{
    const auto refuse = [&](const QString &why) {
        throw Error(QStringLiteral("Field %1 of table %2: %3").arg(field.Name, table.Name, why));
    };
    switch (field.Type) {
    case dbInteger:
    case dbLong:
    case dbDate:
    case dbMemo:
        break;
    case dbText:
        if (field.Size < 0 || field.Size > MaxTextSize)
            refuse(QStringLiteral("a text field holds 1 to %1 characters").arg(MaxTextSize));
        break;
    default:
        refuse(QStringLiteral("unknown field type %1").arg(field.Type));
    }
    if (field.AllowZeroLength && !isText(field))
        refuse(QStringLiteral("only a text or memo field can allow a zero-length text"));
    if (field.Attributes & ~qint32(dbAutoIncrField))
        refuse(QStringLiteral("unsupported attributes %1").arg(field.Attributes));
    if ((field.Attributes & dbAutoIncrField) && field.Type != dbLong)
        refuse(QStringLiteral("only a long integer field can be a counter"));
}

struct TableSql {
    QStringList statements;
};

QString columnSql(const Field &field, bool keyField)
{
    const QString name = quoted(field.Name);
    QString sql = name;
    QStringList checks;
    switch (field.Type) {
    case dbInteger:
        sql += QStringLiteral(" INTEGER");
        checks << QStringLiteral("%1 BETWEEN -32768 AND 32767").arg(name);
        break;
    case dbLong:
        sql += QStringLiteral(" INTEGER");
        checks << QStringLiteral("%1 BETWEEN -2147483648 AND 2147483647").arg(name);
        break;
    case dbDate:
        // Stored as 'YYYY-MM-DD HH:MM:SS'. Normalising through '+0 days' turns
        // 30 February into 1 March, so only a real date meets itself; the
        // format's years begin at 100.
        sql += QStringLiteral(" TEXT");
        checks << QStringLiteral("%1 IS strftime('%Y-%m-%d %H:%M:%S', %1, '+0 days') AND %1 >= "
                                 "'0100-01-01 00:00:00'")
                      .arg(name);
        break;
    case dbText:
        sql += QStringLiteral(" TEXT");
        checks << QStringLiteral("length(%1) <= %2")
                      .arg(name, QString::number(field.Size > 0 ? field.Size : MaxTextSize));
        break;
    case dbMemo:
        sql += QStringLiteral(" TEXT");
        break;
    default:
        break;
    }
    if (keyField)
        sql += QStringLiteral(" NOT NULL");
    if (isText(field)) {
        sql += QStringLiteral(" COLLATE ") + quoted(QString::fromLatin1(JapaneseCollation::Name));
        // Compared byte for byte: the Japanese order finds some non-empty
        // texts (of ignorable characters only) equal to the empty one.
        if (!field.AllowZeroLength)
            checks << QStringLiteral("%1 COLLATE BINARY <> ''").arg(name);
    }
    for (const QString &check : checks)
        sql += QStringLiteral(" CHECK (%1)").arg(check);
    return sql;
}

// A counter that is not the table's one-field primary key cannot be SQLite's
// AUTOINCREMENT rowid (a table has one primary key, and the schema puts it
// elsewhere). Its numbers are handed out by a trigger from the table's row in
// sqlite_sequence, where SQLite keeps its own counters' high-water marks: the
// mark only ever grows (also past numbers given explicitly), so a number is
// never handed out twice, even after its row was deleted, and the database
// keeps no table beyond its own.
QString counterTriggerSql(const TableDef &table, const Field &counter)
{
    const QString tableName = quoted(table.Name);
    const QString column = quoted(counter.Name);
    const QString key = literal(table.Name);
    return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW BEGIN "
                          "INSERT INTO sqlite_sequence(name, seq) SELECT %3, 0 "
                          "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = %3); "
                          "UPDATE sqlite_sequence SET seq = CASE WHEN NEW.%4 IS NULL THEN seq + 1 "
                          "ELSE max(seq, NEW.%4) END WHERE name = %3; "
                          "UPDATE %2 SET %4 = (SELECT seq FROM sqlite_sequence WHERE name = %3) "
                          "WHERE rowid = NEW.rowid AND NEW.%4 IS NULL; "
                          "END")
        .arg(quoted(table.Name + u'.' + counter.Name), tableName, key, column);
}

TableSql tableSql(const TableDef &table)
{
    if (table.Name.trimmed().isEmpty())
        throw Error(QStringLiteral("A table needs a name."));
    if (table.Fields.Count() == 0)
        throw Error(QStringLiteral("Table %1 has no fields.").arg(table.Name));

    const Field *counter = nullptr;
    for (const Field &field : table.Fields) {
        checkField(table, field);
        if (field.Attributes & dbAutoIncrField) {
            if (counter)
                throw Error(QStringLiteral("Table %1 has more than one counter field.").arg(table.Name));
            counter = &field;
        }
    }

    const Index *primary = table.Indexes.Count() > 0 ? &table.Indexes[0] : nullptr;
    QList<const Field *> keyFields;
    if (primary) {
        if (primary->Fields.Count() == 0)
            throw Error(QStringLiteral("Index %1 has no fields.").arg(primary->Name));
        for (const Field &key : primary->Fields) {
            const Field *field = findField(table, key.Name);
            if (!field)
                throw Error(QStringLiteral("Index %1: table %2 has no field %3.")
                                .arg(primary->Name, table.Name, key.Name));
            keyFields << field;
        }
    }
    const bool rowidCounter = counter && keyFields.size() == 1 && keyFields.front() == counter;

    QStringList parts;
    for (const Field &field : table.Fields)
        parts << columnSql(field, keyFields.contains(&field));
    if (primary) {
        QStringList keys;
        for (const Field *field : keyFields)
            keys << quoted(field->Name);
        QString key = keys.join(QStringLiteral(", "));
        if (rowidCounter)
            key += QStringLiteral(" AUTOINCREMENT"); // numbers of deleted rows are not used again
        parts << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(quoted(primary->Name), key);
    }

    TableSql sql;
    // One column a line, for whoever reads the schema in the sqlite3 shell.
    sql.statements << QStringLiteral("CREATE TABLE %1 (\n    %2\n) STRICT")
                          .arg(quoted(table.Name), parts.join(QStringLiteral(",\n    ")));
    if (counter && !rowidCounter)
        sql.statements << counterTriggerSql(table, *counter);
    return sql;
}

} // namespace

// ---- Error

Error::Error(const QString &description)
    : std::runtime_error(description.toStdString()), m_description(description)
{
}

// ---- fields, indexes, table definitions

void FieldList::Append(const Field &field)
{
    if (field.Name.isEmpty())
        throw Error(QStringLiteral("A field needs a name."));
    for (const Field &existing : m_fields) {
        if (existing.Name.compare(field.Name, Qt::CaseInsensitive) == 0)
            throw Error(QStringLiteral("The field %1 is defined more than once.").arg(field.Name));
    }
    m_fields.append(field);
}

void IndexList::Append(const Index &index)
{
    if (index.Name.isEmpty())
        throw Error(QStringLiteral("An index needs a name."));
    if (!index.Primary)
        throw Error(QStringLiteral("Index %1: only primary indexes are supported.").arg(index.Name));
    for (const Index &existing : m_indexes) {
        if (existing.Name.compare(index.Name, Qt::CaseInsensitive) == 0)
            throw Error(QStringLiteral("The index %1 is defined more than once.").arg(index.Name));
        if (existing.Primary)
            throw Error(QStringLiteral("Index %1: the table already has a primary index.").arg(index.Name));
    }
    m_indexes.append(index);
}

Field TableDef::CreateField(const QString &name, qint16 type, qint32 size) const
{
    Field field;
    field.Name = name;
    field.Type = type;
    field.Size = size;
    return field;
}

Index TableDef::CreateIndex(const QString &name) const
{
    Index index;
    index.Name = name;
    return index;
}

// ---- the database

struct Database::Impl {
    QString path;      // where the file is to appear, absolute
    QString temporary; // where it is built
    sqlite3 *db = nullptr;
    bool published = false;

    ~Impl() { discard(); }

    void exec(const QString &sql)
    {
        char *message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString description = describe(db, message);
            sqlite3_free(message);
            throw Error(description);
        }
    }

    // Everything made so far goes: the connection (rolling back what it
    // holds) and the temporary file.
    void discard()
    {
        if (db) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
        if (!published && !temporary.isEmpty()) {
            QFile::remove(temporary);
            // A journal only appears if its mode could not be set to memory.
            QFile::remove(temporary + QStringLiteral("-journal"));
            temporary.clear();
        }
    }
};

Database::Database(std::unique_ptr<Impl> impl) : TableDefs(*this), d(std::move(impl)) {}

Database::~Database() = default;

TableDef Database::CreateTableDef(const QString &name) const
{
    return TableDef(name);
}

void TableDefList::Append(const TableDef &table)
{
    m_database.appendTable(table);
}

void Database::appendTable(const TableDef &table)
{
    if (!d->db)
        throw Error(QStringLiteral("The database is closed."));
    for (const QString &statement : tableSql(table).statements)
        d->exec(statement);
}

void Database::Close()
{
    if (!d->db)
        throw Error(QStringLiteral("The database is closed."));
    try {
        d->exec(QStringLiteral("COMMIT"));
        const int rc = sqlite3_close(d->db);
        if (rc != SQLITE_OK)
            throw Error(describe(d->db));
        d->db = nullptr;
        publish(d->temporary, d->path);
        d->published = true;
#if !defined(Q_OS_WIN)
        syncFolder(QFileInfo(d->path).absolutePath());
#endif
    } catch (const Error &) {
        d->discard();
        throw;
    }
}

std::unique_ptr<Database> DBEngine::CreateDatabase(const QString &name, const QString &locale)
{
    checkLocale(locale);
    if (name.isEmpty())
        throw Error(QStringLiteral("No database path was given."));
    if (entryExists(name))
        throw Error(alreadyExists());

    auto impl = std::make_unique<Database::Impl>();
    const QFileInfo target(name);
    impl->path = target.absoluteFilePath();
    impl->temporary = createTemporaryFile(target.absolutePath());

    // The file is ours and empty; SQLite opens it as a new database. It is
    // not to be created again under this name (nor followed, should the name
    // have been turned into a link to elsewhere).
    const int rc = sqlite3_open_v2(nativeName(impl->temporary).constData(), &impl->db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        const QString description = impl->db ? describe(impl->db) : QString::fromUtf8(sqlite3_errstr(rc));
        throw Error(description);
    }
    sqlite3_extended_result_codes(impl->db, 1);

    char *message = nullptr;
    if (JapaneseCollation::registerWith(impl->db, &message) != SQLITE_OK) {
        const QString description = QString::fromUtf8(message ? message : "cannot register the collation");
        sqlite3_free(message);
        throw Error(description);
    }

    // The file gets its name only once it is complete, so a journal on disk
    // would guard nothing: a failure removes the file altogether.
    impl->exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    impl->exec(QStringLiteral("BEGIN IMMEDIATE; PRAGMA application_id = %1").arg(ApplicationId));

    return std::unique_ptr<Database>(new Database(std::move(impl)));
}

} // namespace Jet
