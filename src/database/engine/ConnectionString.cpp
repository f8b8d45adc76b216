#include "database/engine/ConnectionString.h"

#include "database/engine/Libpq.h"
#include "files/GuardedFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <optional>

namespace ConnectionString {

namespace {

// libpq's own prefixes, compared as it compares them: case and all, at the
// very start (it skips no blanks before a URI).
bool isUri(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

// Every keyword this libpq knows, from libpq itself; none when libpq cannot
// be opened. Asked of an empty string: libpq's defaults would read the
// services file of PGSERVICE, which may be a FIFO nobody writes.
const QSet<QString> &keywords()
{
    static const QSet<QString> known = [] {
        QSet<QString> names;
        const Libpq::Api *pq = Libpq::api();
        if (!pq)
            return names;
        char *error = nullptr;
        PQconninfoOption *options = pq->conninfoParse("", &error);
        pq->freemem(error);
        for (const PQconninfoOption *option = options; option && option->keyword; ++option)
            names.insert(QString::fromLatin1(option->keyword));
        pq->conninfoFree(options);
        return names;
    }();
    return known;
}

QString fromLibpq(const char *text)
{
    return QString::fromUtf8(text).trimmed();
}

// The services files in the order libpq reads them: the user's (PGSERVICEFILE,
// or ~/.pg_service.conf), then the system's, in PGSYSCONFDIR or else the
// folder Debian's libpq is built with. libpq stops at the first file that
// has the entry.
QStringList serviceFiles()
{
    QStringList files;
    const QString own = qEnvironmentVariable("PGSERVICEFILE");
    files << (own.isEmpty() ? QDir::homePath() + QStringLiteral("/.pg_service.conf") : own);
    const QString system = qEnvironmentVariable("PGSYSCONFDIR");
    files << (system.isEmpty() ? QStringLiteral("/etc/postgresql-common") : system) +
                 QStringLiteral("/pg_service.conf");
    return files;
}

// The settings of the service's entry, from the first file that has the
// entry; none when none of the files the program can find has it (libpq
// says so itself). A file that is there but cannot be read as a small
// regular file stops the search with its failure in the reading: libpq
// would wait on a FIFO as long as this would, and refuse the rest.
std::optional<QHash<QString, QString>> serviceEntry(const QString &service, Reading &reading)
{
    for (const QString &path : serviceFiles()) {
        QByteArray bytes;
        if (std::optional<Failure> failure = GuardedFile::read(path, MaxServiceFileBytes, bytes)) {
            if (failure->is(ENOENT) || failure->is(ENOTDIR))
                continue;
            reading.failure = failure;
            reading.serviceFile = path;
            reading.file = path;
            reading.fileKeyword = QStringLiteral("service");
            return std::nullopt;
        }
        bool inEntry = false;
        bool found = false;
        QHash<QString, QString> entry;
        for (const QByteArray &bytesOfLine : bytes.split('\n')) {
            const QString line = QString::fromUtf8(bytesOfLine).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            if (line.startsWith(u'[')) {
                inEntry = line.mid(1, line.indexOf(u']') - 1) == service;
                found = found || inEntry;
                continue;
            }
            // The first value of a setting counts, as in libpq.
            const QString keyword = line.section(u'=', 0, 0).trimmed();
            if (inEntry && line.contains(u'=') && !entry.contains(keyword))
                entry.insert(keyword, line.section(u'=', 1));
        }
        if (found)
            return entry;
    }
    return std::nullopt;
}

// The files libpq may open for a connection, by the setting that names
// them, with the place it looks in when none does (in the home folder),
// the largest that is let near it, and whether only a connection that
// tries TLS opens it.
struct FileSetting {
    const char *keyword;
    const char *inHome; // nullptr: no default
    qint64 maxBytes;
    bool tls;
    bool folder;
};
constexpr FileSetting fileSettings[] = {
    {"sslrootcert", ".postgresql/root.crt", MaxSmallFileBytes, true, false},
    {"sslcrl", ".postgresql/root.crl", MaxRevocationListBytes, true, false},
    {"sslcrldir", nullptr, MaxRevocationListBytes, true, true},
    {"sslcert", ".postgresql/postgresql.crt", MaxSmallFileBytes, true, false},
    {"sslkey", ".postgresql/postgresql.key", MaxSmallFileBytes, true, false},
    {"passfile", ".pgpass", MaxSmallFileBytes, false, false},
};

// The first file libpq could not open without blocking or reading without
// end, into the reading. A folder of revocation lists is looked into for
// the files the TLS library opens there by name (the issuer's hash, .r0...).
void checkFiles(Reading &reading, const QHash<QString, From> &from, const QHash<QString, QString> &variables)
{
    const bool tls = reading.settings.value(QStringLiteral("sslmode")) != u"disable";
    for (const FileSetting &setting : fileSettings) {
        if (setting.tls && !tls)
            continue;
        const QString keyword = QString::fromLatin1(setting.keyword);
        QString path = reading.settings.value(keyword);
        From origin = from.value(keyword, From::Default);
        if (path.isEmpty()) {
            if (!setting.inHome)
                continue;
            path = QDir::homePath() + u'/' + QLatin1String(setting.inHome);
            origin = From::Default;
        }
        // A key held by a TLS engine ("engine:key") is no file.
        if (keyword == u"sslkey" && path.contains(u':'))
            continue;
        std::optional<Failure> failure = GuardedFile::checkForOpen(path, setting.maxBytes, setting.folder);
        QString file = path;
        if (!failure && setting.folder) {
            static const QRegularExpression byHash(QStringLiteral("^[0-9a-f]{8}\\.r[0-9]+$"));
            const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
            for (const QString &entry : entries) {
                if (!byHash.match(entry).hasMatch())
                    continue;
                file = path + u'/' + entry;
                if ((failure = GuardedFile::checkForOpen(file, setting.maxBytes)))
                    break;
            }
        }
        if (!failure)
            continue;
        reading.failure = failure;
        reading.file = file;
        reading.fileKeyword = keyword;
        reading.fileFrom = origin;
        reading.fileVariable = origin == From::Environment ? variables.value(keyword) : QString();
        return;
    }
}

// The settings libpq puts into the start-up packet, by the keyword the
// connection string gives each and the name it goes under in the packet.
struct StartupSetting {
    const char *keyword;
    const char *name;
};
constexpr StartupSetting startupSettings[] = {
    {"user", "user"},
    {"dbname", "database"},
    {"replication", "replication"},
    {"options", "options"},
    {"application_name", "application_name"},
};

// The packet is its length and the protocol's version (four bytes each),
// each setting's name and value with a NUL after each, and a NUL at the end.
// Counted are the settings the text gives, which the user can shorten;
// left aside are the few dozen bytes of what it leaves unsaid (the user's
// name from the system) and of the program's own (the client encoding,
// which the connection always sets, and a fallback application name).
QString startupTooLong(const PQconninfoOption *options)
{
    qsizetype bytes = 4 + 4 + 1;
    qsizetype longest = -1;
    QString longestKeyword;
    for (const PQconninfoOption *option = options; option->keyword; ++option) {
        for (const StartupSetting &setting : startupSettings) {
            if (qstrcmp(option->keyword, setting.keyword) != 0 || !option->val || !option->val[0])
                continue;
            const qsizetype length = qstrlen(option->val);
            bytes += qstrlen(setting.name) + 1 + length + 1;
            if (length > longest) {
                longest = length;
                longestKeyword = QString::fromLatin1(setting.keyword);
            }
        }
    }
    return bytes > MaxStartupBytes ? longestKeyword : QString();
}

} // namespace

bool namesServer(const QString &text)
{
    if (isUri(text))
        return true;
    // libpq skips blanks before a keyword and around its "=".
    static const QRegularExpression keyword(QStringLiteral("^\\s*([A-Za-z_]+)\\s*="));
    const QRegularExpressionMatch match = keyword.match(text);
    // Without libpq no keyword is known: the text then goes to the server
    // path, whose message says that libpq is missing, rather than becoming
    // the name of a file.
    return match.hasMatch() && (keywords().isEmpty() || keywords().contains(match.captured(1)));
}

Reading read(const QString &text)
{
    Reading reading;
    if ((reading.failure = Libpq::load()))
        return reading;
    const Libpq::Api *pq = Libpq::api();
    char *error = nullptr;
    PQconninfoOption *options = pq->conninfoParse(text.toUtf8().constData(), &error);
    if (!options) {
        reading.failure = Failure::words(error ? fromLibpq(error) : QStringLiteral("out of memory"));
        pq->freemem(error);
        return reading;
    }
    reading.tooLong = startupTooLong(options);
    // libpq's order: the text, the service's entry, the environment, its
    // compiled defaults.
    QHash<QString, From> from;
    QHash<QString, QString> variables;
    QHash<QString, QString> defaults;
    for (const PQconninfoOption *option = options; option->keyword; ++option) {
        const QString keyword = QString::fromLatin1(option->keyword);
        if (option->envvar)
            variables.insert(keyword, QString::fromLatin1(option->envvar));
        if (option->compiled)
            defaults.insert(keyword, QString::fromUtf8(option->compiled));
        if (!option->val)
            continue;
        reading.settings.insert(keyword, QString::fromUtf8(option->val));
        from.insert(keyword, From::Text);
    }
    pq->conninfoFree(options);
    const QString given = reading.settings.value(QStringLiteral("dbname"));
    reading.password = !reading.settings.value(QStringLiteral("password")).isEmpty();
    reading.database = !given.isEmpty();

    reading.service = reading.settings.value(QStringLiteral("service"), qEnvironmentVariable("PGSERVICE"));
    bool serviceDatabase = true; // libpq says itself when the entry is nowhere
    if (!reading.service.isEmpty()) {
        const std::optional<QHash<QString, QString>> entry = serviceEntry(reading.service, reading);
        if (reading.failure)
            return reading;
        if (entry) {
            serviceDatabase = !entry->value(QStringLiteral("dbname")).trimmed().isEmpty();
            for (auto setting = entry->begin(); setting != entry->end(); ++setting) {
                if (!reading.settings.contains(setting.key())) {
                    reading.settings.insert(setting.key(), setting.value());
                    from.insert(setting.key(), From::Service);
                }
            }
        }
        // A service's entry may name the database; without one anywhere
        // libpq would quietly take the user's name for it.
        if (!reading.database)
            reading.database = serviceDatabase;
    }
    for (auto variable = variables.begin(); variable != variables.end(); ++variable) {
        if (reading.settings.contains(variable.key()) || !qEnvironmentVariableIsSet(variable->toLatin1()))
            continue;
        reading.settings.insert(variable.key(), qEnvironmentVariable(variable->toLatin1()));
        from.insert(variable.key(), From::Environment);
    }
    for (auto value = defaults.begin(); value != defaults.end(); ++value)
        if (!reading.settings.contains(value.key()))
            reading.settings.insert(value.key(), value.value());

    // The names the server cuts to their first bytes, as the first message
    // carries them: as written, in UTF-8.
    const std::pair<const char *, QString> names[] = {
        {"dbname", reading.settings.value(QStringLiteral("dbname"))},
        {"user", reading.settings.value(QStringLiteral("user"))},
    };
    for (const auto &[keyword, name] : names) {
        if (name.toUtf8().size() > MaxNameBytes) {
            reading.longNameKeyword = QString::fromLatin1(keyword);
            reading.longName = name;
            break;
        }
    }
    checkFiles(reading, from, variables);
    return reading;
}

bool holdsPassword(const QString &text)
{
    if (!namesServer(text))
        return false;
    if (read(text).password)
        return true;
    // A password written anywhere in the text goes to env.ini with it, also
    // one that libpq does not take: one that a later empty one overrides
    // ("password=secret password="), or one in a text libpq cannot read for
    // a typing mistake elsewhere.
    static const QRegularExpression keyword(QStringLiteral("(^|[\\s?&])password\\s*=\\s*[^\\s&]"));
    if (keyword.match(text).hasMatch())
        return true;
    if (!isUri(text))
        return false;
    // postgresql://user:password@host/…: the user part of the authority.
    const QString rest = text.section(QStringLiteral("://"), 1);
    const QString authority = rest.left(rest.indexOf(QRegularExpression(QStringLiteral("[/?]"))));
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at < 0)
        return false;
    const qsizetype colon = authority.left(at).indexOf(u':');
    return colon >= 0 && colon + 1 < at;
}

} // namespace ConnectionString
