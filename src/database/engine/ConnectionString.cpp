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
// be opened.
const QSet<QString> &keywords()
{
    static const QSet<QString> known = [] {
        QSet<QString> names;
        const Libpq::Api *pq = Libpq::api();
        if (!pq)
            return names;
        PQconninfoOption *options = pq->conndefaults();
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
// or ~/.pg_service.conf), then the system's when its folder is known from
// PGSYSCONFDIR. libpq stops at the first file that has the entry.
QStringList serviceFiles()
{
    QStringList files;
    const QString own = qEnvironmentVariable("PGSERVICEFILE");
    files << (own.isEmpty() ? QDir::homePath() + QStringLiteral("/.pg_service.conf") : own);
    const QString system = qEnvironmentVariable("PGSYSCONFDIR");
    if (!system.isEmpty())
        files << system + QStringLiteral("/pg_service.conf");
    return files;
}

// Whether the service's entry names a database, from the first file that
// has the entry; no answer when none of the files the program can find has
// it (libpq may still know a system file of its own, and says so itself
// when it does not). A file that is there but cannot be read as a small
// regular file stops the search with its failure in the reading: libpq
// would wait on a FIFO as long as this would, and refuse the rest.
std::optional<bool> serviceNamesDatabase(const QString &service, Reading &reading)
{
    for (const QString &path : serviceFiles()) {
        QByteArray bytes;
        if (std::optional<Failure> failure = GuardedFile::read(path, MaxServiceFileBytes, bytes)) {
            if (failure->is(ENOENT) || failure->is(ENOTDIR))
                continue;
            reading.failure = failure;
            reading.serviceFile = path;
            return std::nullopt;
        }
        bool inEntry = false;
        bool found = false;
        bool database = false;
        for (const QByteArray &bytesOfLine : bytes.split('\n')) {
            const QString line = QString::fromUtf8(bytesOfLine).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            if (line.startsWith(u'[')) {
                inEntry = line.mid(1, line.indexOf(u']') - 1) == service;
                found = found || inEntry;
                continue;
            }
            if (inEntry && line.section(u'=', 0, 0).trimmed() == QLatin1String("dbname") &&
                !line.section(u'=', 1).trimmed().isEmpty())
                database = true;
        }
        if (found)
            return database;
    }
    return std::nullopt;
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
    QString service;
    reading.tooLong = startupTooLong(options);
    for (const PQconninfoOption *option = options; option->keyword; ++option) {
        const QLatin1String keyword(option->keyword);
        const bool given = option->val && option->val[0] != '\0';
        if (keyword == QLatin1String("password"))
            reading.password = given;
        else if (keyword == QLatin1String("dbname"))
            reading.database = given;
        else if (keyword == QLatin1String("service") && given)
            service = QString::fromUtf8(option->val);
    }
    pq->conninfoFree(options);
    // A service's entry may name the database; without one anywhere libpq
    // would quietly take the user's name for it.
    if (!reading.database && !service.isEmpty())
        reading.database = serviceNamesDatabase(service, reading).value_or(true);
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
