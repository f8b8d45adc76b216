#include "database/engine/PostgresServerTarget.h"

#include "database/collation/HalfWidthKana.h"
#include "database/engine/ConnectionString.h"
#include "database/engine/HostLookup.h"
#include "database/engine/Libpq.h"
#include "database/engine/PostgresDialect.h"
#include "database/engine/PostgresWaits.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>
#include <utility>
#include <vector>

namespace Jet {

namespace {

// libpq, opened by createOnServer() before anything here runs.
const Libpq::Api &pq()
{
    return *Libpq::api();
}

struct Finish {
    void operator()(PGconn *db) const { pq().finish(db); }
};
struct Clear {
    void operator()(PGresult *result) const { pq().clear(result); }
};
using Connection = std::unique_ptr<PGconn, Finish>;
using Result = std::unique_ptr<PGresult, Clear>;

Connection none()
{
    return Connection();
}

bool connected(const Connection &db)
{
    return db && pq().status(db.get()) == CONNECTION_OK;
}

// libpq's reason, without the line breaks and tabs it lays it out with, and
// each line once: where libpq tries again without TLS (sslmode=prefer), it
// reports the same refusal for both tries. A connection that failed has no
// SQLSTATE of its own to give; sqlstate is what the caller could tell.
::Failure failureOf(PGconn *db, const QByteArray &sqlstate = QByteArray())
{
    QString text = QString::fromUtf8(pq().errorMessage(db)).trimmed();
    text.replace(QStringLiteral("\n\t"), QStringLiteral("\n"));
    // A connection asked for its refusal's code words it as libpq's verbose
    // layout does: the code after the severity ("FATAL:  42501: ..."), and a
    // line of where in the server's source it was raised ("LOCATION:  f,
    // file.c:12"). Neither is for the user.
    static const QRegularExpression code(QStringLiteral(":  [0-9A-Z]{5}: "));
    static const QRegularExpression location(QStringLiteral("^[^:]+:  [^ ,]+, [^ :]+:[0-9]+$"));
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        if (location.match(line).hasMatch())
            continue;
        line.replace(code, QStringLiteral(":  "));
        if (!lines.contains(line))
            lines << line;
    }
    return ::Failure::server(sqlstate, lines.join(u'\n'));
}

// The server's own message, with its detail and hint when it gives them,
// and its SQLSTATE, by which the window can tell one refusal from another.
::Failure failureOf(const PGresult *result)
{
    QStringList lines;
    for (const int field : {PG_DIAG_MESSAGE_PRIMARY, PG_DIAG_MESSAGE_DETAIL, PG_DIAG_MESSAGE_HINT}) {
        const char *text = pq().resultErrorField(result, field);
        if (text && *text)
            lines << QString::fromUtf8(text).trimmed();
    }
    if (lines.isEmpty())
        lines << QString::fromUtf8(pq().resultErrorMessage(result)).trimmed();
    return ::Failure::server(QByteArray(pq().resultErrorField(result, PG_DIAG_SQLSTATE)), lines.join(u'\n'));
}

QString text(const char *value)
{
    return QString::fromUtf8(value ? value : "");
}

// One statement (or several without parameters); the values go as
// parameters, never into its text. The wait for the answer is the attempt's.
Result exec(PGconn *db, ServerAttempt &attempt, const QByteArray &sql,
            const std::vector<const char *> &parameters = {})
{
    return Result(PostgresWaits::exec(db, sql, attempt, parameters));
}

bool succeeded(const Result &result)
{
    const ExecStatusType status = pq().resultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// A password the user typed, kept for the connections of one create and
// overwritten when it goes.
class Secret
{
public:
    Secret() = default;
    Secret(const Secret &) = delete;
    Secret &operator=(const Secret &) = delete;
    ~Secret() { forget(); }
    void keep(QByteArray password)
    {
        forget();
        m_value = std::move(password);
        m_has = true;
    }
    bool has() const { return m_has; }
    const char *data() const { return m_value.constData(); }

private:
    void forget()
    {
        volatile char *bytes = m_value.data();
        for (qsizetype i = 0; i < m_value.size(); ++i)
            bytes[i] = 0;
        m_value.clear();
        m_has = false;
    }
    QByteArray m_value;
    bool m_has = false;
};

// Where a connection landed, to come back to that one server: of a
// multi-host string, the next connection may land elsewhere (on a standby
// that has not yet replayed what was just done).
struct Landing {
    QByteArray host;
    QByteArray port;
    QByteArray hostaddr;
};

Landing landing(PGconn *db)
{
    const auto value = [](const char *text) { return QByteArray(text ? text : ""); };
    return {value(pq().host(db)), value(pq().port(db)), value(pq().hostaddr(db))};
}

// The connection string, and the hosts it goes to once their names are
// resolved (HostLookup): each name becomes one entry per address, the name
// kept as the host (what TLS checks the certificate against, what the
// password file and the messages name) and the address given, so that
// libpq looks up nothing itself. A host given by its address or a socket
// stays as it is, and so does a string whose lists libpq would refuse.
struct Where {
    QByteArray text;
    bool routed = false;
    QByteArray host, hostaddr, port; // the lists, when routed
    QStringList unresolved;          // the names without an address, in libpq's words

    void addRoute(std::vector<const char *> &keys, std::vector<const char *> &values) const
    {
        if (!routed)
            return;
        keys.insert(keys.end(), {"host", "hostaddr", "port"});
        values.insert(values.end(), {host.constData(), hostaddr.constData(), port.constData()});
    }
};

Where route(const QString &connection, const ConnectionString::Reading &reading, const ServerAttempt &attempt)
{
    Where where{connection.toUtf8()};
    const auto list = [&](const char *keyword) {
        const QByteArray value = reading.settings.value(QLatin1String(keyword)).toUtf8();
        return value.isEmpty() ? QList<QByteArray>() : value.split(',');
    };
    const QList<QByteArray> hosts = list("host");
    const QList<QByteArray> addresses = list("hostaddr");
    const QList<QByteArray> ports = list("port");
    const qsizetype count = qMax(hosts.size(), addresses.size());
    if (count == 0 || (!hosts.isEmpty() && !addresses.isEmpty() && hosts.size() != addresses.size()) ||
        (ports.size() > 1 && ports.size() != count))
        return where;
    const auto isName = [&](qsizetype i) {
        const QByteArray host = hosts.value(i);
        return addresses.value(i).isEmpty() && !host.isEmpty() && !host.startsWith('/') &&
               !host.startsWith('@');
    };
    QList<QByteArray> names;
    for (qsizetype i = 0; i < count; ++i)
        if (isName(i) && !names.contains(hosts[i]))
            names << hosts[i];
    if (names.isEmpty())
        return where;
    const QList<HostLookup::Addresses> found = HostLookup::resolve(names, attempt);
    QList<QByteArray> host, hostaddr, port;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray thisPort = ports.size() == 1 ? ports[0] : ports.value(i);
        if (!isName(i)) {
            host << hosts.value(i);
            hostaddr << addresses.value(i);
            port << thisPort;
            continue;
        }
        const HostLookup::Addresses &of = found[names.indexOf(hosts[i])];
        if (of.numeric.isEmpty()) {
            const QString words = QStringLiteral("could not translate host name \"%1\" to address: %2")
                                      .arg(QString::fromUtf8(hosts[i]), QString::fromUtf8(of.failure));
            if (!where.unresolved.contains(words))
                where.unresolved << words;
        }
        for (const QByteArray &address : of.numeric) {
            host << hosts[i];
            hostaddr << address;
            port << thisPort;
        }
    }
    // No name resolved and nothing else to go to: the words libpq would
    // have given, for every name.
    if (host.isEmpty())
        throw Error(Failure::CannotConnect, ::Failure::server("08001", where.unresolved.join(u'\n')));
    where.routed = true;
    where.host = host.join(',');
    where.hostaddr = hostaddr.join(',');
    where.port = ports.isEmpty() ? QByteArray() : port.join(',');
    return where;
}

// The connection string expanded by libpq as it stands. Before it: defaults
// the string may change (a connection does not wait for ever on a host that
// does not answer). After it: what the program needs whatever the string
// says, the password the user typed, for the maintenance database its name
// (a later dbname is a plain name, not a string to expand), and the one
// server to go back to.
Connection connect(const Where &where, const Secret &password, ServerAttempt &attempt,
                   const char *database = nullptr, const Landing *at = nullptr,
                   PostgresWaits::Seen *seen = nullptr)
{
    // A server that vanishes mid-way (a cable pulled, a proxy gone silent)
    // shows within half a minute: probes on an idle connection, and a limit
    // on data the server does not acknowledge.
    std::vector<const char *> keys{"connect_timeout",           "keepalives",       "keepalives_idle",
                                   "keepalives_interval",       "keepalives_count", "tcp_user_timeout",
                                   "fallback_application_name", "dbname",           "client_encoding"};
    std::vector<const char *> values{
        "10", "1", "10", "5", "3", "30000", "dravolin-config", where.text.constData(), "UTF8"};
    // Back to one server, by its own host, port and address alone.
    if (!at)
        where.addRoute(keys, values);
    if (password.has()) {
        keys.push_back("password");
        values.push_back(password.data());
    }
    if (database) {
        keys.push_back("dbname");
        values.push_back(database);
    }
    if (at) {
        keys.insert(keys.end(), {"host", "port"});
        values.insert(values.end(), {at->host.constData(), at->port.constData()});
        // The address it was reached at, so that a name that resolves to
        // several does not lead elsewhere; none for a Unix socket.
        if (!at->hostaddr.isEmpty()) {
            keys.push_back("hostaddr");
            values.push_back(at->hostaddr.constData());
        }
    }
    Connection db(PostgresWaits::connect(keys, values, attempt, seen, seen != nullptr));
    // The codes were for telling a refusal; the words of later failures are
    // the user's to read.
    if (seen && connected(db))
        pq().setErrorVerbosity(db.get(), PQERRORS_DEFAULT);
    return db;
}

// Asks whether the server answers at all, the connection string's settings
// changed by the keywords after it.
PGPing ping(const Where &where, const Secret &password,
            const std::vector<std::pair<const char *, const char *>> &changes = {})
{
    std::vector<const char *> keys{"connect_timeout", "dbname"};
    std::vector<const char *> values{"10", where.text.constData()};
    where.addRoute(keys, values);
    if (password.has()) {
        keys.push_back("password");
        values.push_back(password.data());
    }
    for (const auto &[key, value] : changes) {
        keys.push_back(key);
        values.push_back(value);
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return pq().pingParams(keys.data(), values.data(), 1);
}

// Whether the connection was to verify the server's certificate: the
// sslmode libpq settled on, from the string, a service or PGSSLMODE.
bool verifiesCertificate(PGconn *db)
{
    const QByteArray mode = Libpq::setting(db, "sslmode");
    return mode == "verify-ca" || mode == "verify-full";
}

// The password file libpq looked in (the passfile setting, PGPASSFILE or
// ~/.pgpass), when it passed over it because others may read or write it:
// libpq says so on stderr only, and the user sees a password box. The file
// is looked at, never read.
QString ignoredPasswordFile(PGconn *db)
{
    const QString file = QFile::decodeName(Libpq::setting(db, "passfile"));
    const QFileInfo info(file);
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return !file.isEmpty() && info.isFile() && (info.permissions() & others) ? file : QString();
}

// Whether only the certificate check kept us out: libpq gives no SQLSTATE
// for it, and its words are not to be searched. Asked again to encrypt
// without checking who answers, the server does answer. sslrootcert must
// then name no file at all, since libpq checks against any root
// certificate file it finds, even at sslmode=require; the user's certificate
// and key still go, for a server that asks for them.
bool certificateUnverified(PGconn *db, const Where &connection, const Secret &password)
{
    if (!verifiesCertificate(db))
        return false;
    const QTemporaryDir empty;
    if (!empty.isValid())
        return false;
    const QByteArray noRoot = QFile::encodeName(empty.filePath(QStringLiteral("none")));
    const PGPing answer =
        ping(connection, password, {{"sslmode", "require"}, {"sslrootcert", noRoot.constData()}});
    return answer == PQPING_OK || answer == PQPING_REJECT;
}

// The words for a server that is a standby, where nothing can be made: the
// first host of a list, say, without target_session_attrs=read-write.
QString standbyWords()
{
    return QStringLiteral("the server is a standby, which takes no changes");
}

// Whether the connection was refused for its options alone: asked again
// with every setting it had but those, the server answers. A connection
// pooler refuses options outright (pgbouncer: "unsupported startup
// parameter"), and so does a server for options it does not take.
bool optionsRefused(PGconn *db, const Secret &password)
{
    if (Libpq::setting(db, "options").isEmpty())
        return false;
    std::vector<const char *> keys;
    std::vector<const char *> values;
    PQconninfoOption *options = pq().conninfo(db);
    for (PQconninfoOption *option = options; option && option->keyword; ++option) {
        if (option->val && *option->val && qstrcmp(option->keyword, "options") != 0) {
            keys.push_back(option->keyword);
            values.push_back(option->val);
        }
    }
    if (password.has()) {
        keys.push_back("password");
        values.push_back(password.data());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    const PGPing answer = pq().pingParams(keys.data(), values.data(), 0);
    if (options)
        pq().conninfoFree(options);
    return answer == PQPING_OK;
}

// A refused connection's SQLSTATE is in libpq's message only, and only when
// asked for: the maintenance connection, refused as the user's was, asks
// (seen.refusal). Where no server gave one, what libpq tells parts the
// common cases, named here by the code the server gives for each: a
// password was sent and refused (invalid_password), the server is starting
// or stopping (cannot_connect_now), nothing answered at all
// (sqlclient_unable_to_establish_sqlconnection). The rest get codes of our
// own, in the range left to implementations: a server whose certificate did
// not pass the check, 08T01; servers that let the user in but of which none
// is what target_session_attrs asks for, 08T03; a server that answered and
// then broke off, or refused in a way libpq could not read, 08T04 (the
// cause is not known here, and the words are all there is); options a
// pooler would not pass on, 08T06.
QByteArray refusalOf(PGconn *db, const PostgresWaits::Seen &seen, const Where &connection,
                     const Secret &password, const QString &targetSessionAttrs)
{
    if (pq().connectionUsedPassword(db))
        return "28P01";
    // A pooler refuses options as a matter of its protocol (08P01, or no
    // code at all): asked again without them, the server answers.
    if ((seen.refusal.isEmpty() || seen.refusal == "08P01") && optionsRefused(db, password))
        return OwnSqlstate::OptionsRefusedByPooler;
    if (!seen.refusal.isEmpty())
        return seen.refusal;
    switch (ping(connection, password)) {
    case PQPING_OK:
        // In, as far as the server was concerned: libpq turned the session
        // down, or something of the login it could not read.
        if (!targetSessionAttrs.isEmpty() && targetSessionAttrs != u"any" &&
            targetSessionAttrs != u"prefer-standby")
            return OwnSqlstate::NoHostMeetsSessionAttrs;
        return OwnSqlstate::BrokeOff;
    case PQPING_REJECT:
        return "57P03";
    case PQPING_NO_RESPONSE:
    case PQPING_NO_ATTEMPT:
        break;
    }
    if (certificateUnverified(db, connection, password))
        return OwnSqlstate::CertificateUnverified;
    return seen.answered ? OwnSqlstate::BrokeOff : "08001";
}

// The server's maintenance database, to create the missing one from. Only
// the one: on a host that does not answer, every further try would keep the
// window waiting for another connect_timeout.
Connection connectMaintenance(const Where &connection, const Secret &password, ServerAttempt &attempt,
                              PostgresWaits::Seen &seen)
{
    return connect(connection, password, attempt, PostgresDialect::MaintenanceDatabase, nullptr, &seen);
}

QString field(const PGresult *result, int code)
{
    const char *value = pq().resultErrorField(result, code);
    return QString::fromUtf8(value ? value : "").trimmed();
}

// The server's refusal of a result, or none when it succeeded.
ServerRefusal refusal(const PGresult *result, PGconn *db)
{
    const ExecStatusType status = result ? pq().resultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return {};
    ServerRefusal r;
    if (!result) {
        r.message = failureOf(db).detail();
        return r;
    }
    r.sqlState = field(result, PG_DIAG_SQLSTATE);
    r.message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    r.detail = field(result, PG_DIAG_MESSAGE_DETAIL);
    r.table = field(result, PG_DIAG_TABLE_NAME);
    r.constraint = field(result, PG_DIAG_CONSTRAINT_NAME);
    r.context = field(result, PG_DIAG_CONTEXT);
    if (r.message.isEmpty())
        r.message = failureOf(result).detail();
    return r;
}

class ServerTarget final : public Target, private ServerSession
{
public:
    // Without an attempt of the caller's, the create has one of its own,
    // with the usual bounds.
    ServerTarget(BeforeCommit beforeCommit, ServerAttempt *attempt, QString mark)
        : m_ownAttempt(attempt ? nullptr : std::make_unique<ServerAttempt>()),
          m_attempt(attempt ? *attempt : *m_ownAttempt), m_beforeCommit(std::move(beforeCommit)),
          m_mark(std::move(mark))
    {
    }
    ~ServerTarget() override { discard(); }

    ServerAttempt &attempt() { return m_attempt; }

    // Creates the missing database through the maintenance connection, which
    // stays open to drop it again should the schema fail.
    void createDatabase(Connection maintenance, const QByteArray &name)
    {
        m_maintenance = std::move(maintenance);
        const QByteArray quoted = quote(m_maintenance.get(), name);
        Result created;
        try {
            created = Jet::exec(m_maintenance.get(), m_attempt, PostgresDialect::createDatabase(quoted));
        } catch (const Error &error) {
            // Stopped while the server made it: made all the same unless the
            // server says it stopped in time, and then dropped like the rest.
            const Result late(
                PostgresWaits::outcomeOfStopped(m_maintenance.get(), QDeadlineTimer(DropLimitMs), m_attempt));
            if (late && succeeded(late))
                made(quoted, name);
            throw abandoned(error);
        }
        if (!succeeded(created)) {
            // Another create of the same name got there between the look
            // for the database and this one: the server refuses by the name
            // it found (duplicate_database), or by the unique index on the
            // names when both were under way at once.
            const QByteArray state(pq().resultErrorField(created.get(), PG_DIAG_SQLSTATE));
            if (state == "42P04" || state == "23505")
                throw Error(QString::fromUtf8(name), {});
            throw Error(Failure::Engine, failureOf(created.get()));
        }
        made(quoted, name);
    }

    // The database is there, made by this create: dropped again unless the
    // schema is committed, and where the tables go.
    void made(const QByteArray &quoted, const QByteArray &name)
    {
        m_created = quoted;
        m_createdName = QString::fromUtf8(name);
        m_createdAt = landing(m_maintenance.get());
    }

    // Opens the schema's transaction and looks at the schema it goes to, in
    // one round trip; the statements wait for close(), which sends them with
    // the COMMIT in another. The server reports a failed statement there and
    // runs none after it, and the transaction goes with the connection.
    void open(Connection db, const QStringList &tables)
    {
        try {
            survey(std::move(db), tables);
        } catch (const Error &error) {
            throw abandoned(error);
        }
    }

    // The error, once the database made for the create is gone again; or,
    // when it could not be dropped, the error saying that it is still there.
    Error abandoned(const Error &error)
    {
        const QString left = discard();
        return left.isEmpty() ? error : error.remaining(left);
    }

    void survey(Connection db, const QStringList &tables)
    {
        m_db = std::move(db);
        m_tables = tables;
        // The server tells its encoding as the connection starts: a database
        // in another cannot hold every text of the schedule (nor the survey's).
        const QString encoding = text(pq().parameterStatus(m_db.get(), "server_encoding"));
        if (encoding != u"UTF8")
            throw Error(Failure::Engine,
                        ::Failure::server(OwnSqlstate::NotUtf8,
                                          QStringLiteral("database %1 is encoded in %2, not UTF8")
                                              .arg(text(pq().db(m_db.get())), encoding)));
        Result surveyed = Jet::exec(
            m_db.get(), m_attempt,
            PostgresDialect::survey(tables, QString::fromUtf8(PostgresWaits::sessionBounds(m_attempt)))
                .toUtf8());
        if (pq().resultStatus(surveyed.get()) != PGRES_TUPLES_OK || pq().ntuples(surveyed.get()) != 1)
            throw Error(Failure::Engine, failureOf(surveyed.get()));
        const QString database = text(pq().db(m_db.get()));
        const auto column = [&](int i) { return text(pq().getvalue(surveyed.get(), 0, i)); };
        if (column(6) == u"t")
            throw Error(Failure::Engine, ::Failure::server(OwnSqlstate::OnStandby, standbyWords()));
        // The database's path, which the role's own setting overrides: the
        // schema the user meant is not the one looked at.
        const bool pathOverridden = column(8) == u"t";
        const auto overridden = [&] {
            return Error(Failure::Engine,
                         ::Failure::server(OwnSqlstate::RoleSearchPathOverrides,
                                           QStringLiteral("the search_path setting of role %1 overrides "
                                                          "that of database %2")
                                               .arg(text(pq().user(m_db.get())), database)));
        };
        if (pq().getisnull(surveyed.get(), 0, 0)) {
            if (pathOverridden)
                throw overridden();
            throw Error(Failure::Engine,
                        QStringLiteral("no schema has been selected to create in: the search path of "
                                       "database %1 names no schema that exists and that the user may use")
                            .arg(database));
        }
        m_schema = column(0);
        // A schema another role owns is refused whatever is in it: that role
        // could drop the tables, or put its own in their place.
        if (text(pq().getvalue(surveyed.get(), 0, 5)) != u"t")
            throw Error::foreignSchema(database, m_schema, text(pq().getvalue(surveyed.get(), 0, 4)));
        // PostgreSQL 15's public, in a database of another role's: said
        // before the first statement is refused for it.
        if (column(7) != u"t") {
            if (pathOverridden)
                throw overridden();
            throw Error(Failure::Engine,
                        ::Failure::server(OwnSqlstate::CannotCreateInSchema,
                                          QStringLiteral("user %1 may not create in schema %2 of "
                                                         "database %3")
                                              .arg(text(pq().user(m_db.get())), m_schema, database)));
        }
        const QStringList there = textArray(text(pq().getvalue(surveyed.get(), 0, 1)));
        const PostgresDialect::Found collation =
            PostgresDialect::found(text(pq().getvalue(surveyed.get(), 0, 2)));
        const PostgresDialect::Found function =
            PostgresDialect::found(text(pq().getvalue(surveyed.get(), 0, 3)));

        QStringList existing;
        for (const QString &table : tables) {
            if (there.contains(table))
                existing << table;
        }
        // Another role's collation or function, or one defined otherwise, is
        // never used: the tables would rest on what someone else can change.
        QStringList inTheWay;
        if (collation == PostgresDialect::Found::Foreign)
            inTheWay << PostgresDialect::collationObject(m_schema);
        if (function == PostgresDialect::Found::Foreign)
            inTheWay << PostgresDialect::functionObject(m_schema);
        if (!existing.isEmpty() || !inTheWay.isEmpty())
            throw Error(database, existing, inTheWay).withMark(column(9));
        m_statements = PostgresDialect::prepareSchema(m_schema, collation, function);
        m_marked = false;
    }

    void createTable(const CheckedTable &table) override
    {
        m_statements << PostgresDialect::createTable(m_schema, table);
        // With the first table, in the same round trip as the schema.
        if (!m_mark.isEmpty() && !m_marked && table.table->Name == m_tables.value(0)) {
            m_statements << PostgresDialect::comment(m_schema, m_tables.value(0), m_mark);
            m_marked = true;
        }
    }

    void close() override
    {
        try {
            commit();
        } catch (const Error &error) {
            throw abandoned(error);
        }
    }

    // The schema's statements and the work before the COMMIT, then the COMMIT.
    void commit()
    {
        if (m_beforeCommit) {
            // The schema first: the work after it needs the tables.
            const ServerRefusal schema = exec(m_statements.join(QStringLiteral(";\n")).toUtf8());
            if (schema.refused())
                throw Error(Failure::Engine, ::Failure::server(schema.sqlState.toLatin1(), schema.message));
            m_statements.clear();
            m_beforeCommit(*this);
        }
        m_statements << PostgresDialect::commit();
        Result committed =
            Jet::exec(m_db.get(), m_attempt, m_statements.join(QStringLiteral(";\n")).toUtf8());
        if (!succeeded(committed)) {
            refuseTablesMadeMeanwhile(committed.get());
            throw Error(Failure::Engine, failureOf(committed.get()));
        }
        m_db.reset();
        m_created.clear();
        m_createdName.clear();
        m_maintenance.reset();
    }

    QString schema() const override { return m_schema; }

    ServerRefusal exec(const QByteArray &sql) override
    {
        Result result = Jet::exec(m_db.get(), m_attempt, sql);
        return refusal(result.get(), m_db.get());
    }

    ServerRefusal copyIn(const QByteArray &sql, const std::function<bool(QByteArray &)> &next) override
    {
        Result started = Jet::exec(m_db.get(), m_attempt, sql);
        if (pq().resultStatus(started.get()) != PGRES_COPY_IN)
            return refusal(started.get(), m_db.get());
        Result outcome(PostgresWaits::copyIn(m_db.get(), next, m_attempt));
        return refusal(outcome.get(), m_db.get());
    }

    /// Where the database was made, when it was made here.
    const Landing &createdAt() const { return m_createdAt; }

private:
    static QByteArray quote(PGconn *db, const QByteArray &name)
    {
        char *escaped = pq().escapeIdentifier(db, name.constData(), size_t(name.size()));
        if (!escaped)
            throw Error(Failure::Engine, failureOf(db));
        const QByteArray quoted(escaped);
        pq().freemem(escaped);
        return quoted;
    }

    // Another session made a table of the schema's names while ours waited
    // for it: the server tells the clash by its own catalog's unique index
    // (23505), or by the table's name (42P07) when the other was quicker.
    // The user reads what they would have read had the table been there
    // first; anything else stays the failure it is.
    void refuseTablesMadeMeanwhile(const PGresult *failed)
    {
        const QString state = field(failed, PG_DIAG_SQLSTATE);
        const bool catalogClash = state == u"23505" && field(failed, PG_DIAG_SCHEMA_NAME) == u"pg_catalog";
        if (!catalogClash && state != u"42P07")
            return;
        if (!succeeded(Jet::exec(m_db.get(), m_attempt, "ROLLBACK")))
            return;
        const QByteArray names = '{' + m_tables.join(u',').toUtf8() + '}';
        const QByteArray schema = m_schema.toUtf8();
        Result there = Jet::exec(m_db.get(), m_attempt, PostgresDialect::tablesThere().toUtf8(),
                                 {names.constData(), schema.constData()});
        if (!succeeded(there) || pq().ntuples(there.get()) == 0)
            return;
        QStringList found;
        for (int row = 0; row < pq().ntuples(there.get()); ++row)
            found << text(pq().getvalue(there.get(), row, 0));
        throw Error(text(pq().db(m_db.get())), found);
    }

    // The elements of a text array the server wrote ({a,b}); the names
    // asked for are plain, so none is quoted.
    static QStringList textArray(QString value)
    {
        value = value.mid(1, value.size() - 2);
        return value.isEmpty() ? QStringList() : value.split(u',');
    }

    // Leaving the connection rolls the transaction back; a database made for
    // the schema goes once nobody is connected to it (the server waits a
    // moment for a connection that is still closing). Returns the name of
    // the database made here that could not be dropped (the maintenance
    // connection lost, say), which is then there, empty; or nothing.
    QString discard()
    {
        m_db.reset();
        QString left;
        if (!m_created.isEmpty()) {
            // After a cancel too, and once the create's time is up: the drop
            // has a bound of its own.
            Result dropped(PostgresWaits::cleanUp(m_maintenance.get(),
                                                  PostgresDialect::dropDatabase(m_created),
                                                  QDeadlineTimer(DropLimitMs), m_attempt));
            if (!dropped) {
                qWarning("Could not drop the database %s made for the schema: no answer within %d ms",
                         m_created.constData(), DropLimitMs);
                left = m_createdName;
            } else if (!succeeded(dropped)) {
                qWarning("Could not drop the database %s made for the schema: %s", m_created.constData(),
                         m_maintenance ? pq().errorMessage(m_maintenance.get()) : "");
                left = m_createdName;
            }
        }
        m_created.clear();
        m_createdName.clear();
        m_maintenance.reset();
        return left;
    }

    // The server waits up to five seconds for the schema's connection to
    // end before it drops the database; a little more for the answer.
    static constexpr int DropLimitMs = 10000;

    std::unique_ptr<ServerAttempt> m_ownAttempt;
    ServerAttempt &m_attempt;
    Connection m_db = none();
    Connection m_maintenance = none();
    QByteArray m_created;  // the quoted name of the database made here, until the schema is committed
    QString m_createdName; // and the name as it is
    Landing m_createdAt;
    QString m_schema;         // where the tables go, as the survey found it
    QStringList m_statements; // the schema's, sent at close()
    QStringList m_tables;     // the schema's tables, by name
    BeforeCommit m_beforeCommit;
    QString m_mark; // the first table's comment, made with the schema
    bool m_marked = false;
};

// The reading: one read-only transaction on the one connection.
class Reading : public ServerReading
{
public:
    Reading(Connection db, const QStringList &tables, ServerAttempt &attempt)
        : m_db(std::move(db)), m_attempt(attempt)
    {
        Result surveyed = Jet::exec(
            m_db.get(), m_attempt,
            PostgresDialect::readingSurvey(tables, QString::fromUtf8(PostgresWaits::sessionBounds(attempt)))
                .toUtf8());
        if (pq().resultStatus(surveyed.get()) != PGRES_TUPLES_OK || pq().ntuples(surveyed.get()) != 1)
            throw Error(Failure::Engine, failureOf(surveyed.get()));
        m_schema = text(pq().getvalue(surveyed.get(), 0, 0));
        const QString there = text(pq().getvalue(surveyed.get(), 0, 1));
        const QStringList found =
            there.size() > 2 ? there.mid(1, there.size() - 2).split(u',') : QStringList();
        for (const QString &table : tables)
            if (found.contains(table))
                m_tables << table;
        m_mark = text(pq().getvalue(surveyed.get(), 0, 2));
    }

    QString database() const override { return text(pq().db(m_db.get())); }
    QString schema() const override { return m_schema; }
    QStringList tables() const override { return m_tables; }
    QString mark() const override { return m_mark; }

    qint64 number(const QByteArray &sql) override
    {
        Result result = Jet::exec(m_db.get(), m_attempt, sql);
        if (pq().resultStatus(result.get()) != PGRES_TUPLES_OK || pq().ntuples(result.get()) != 1)
            throw Error(Failure::Engine, failureOf(result.get()));
        return QByteArray(pq().getvalue(result.get(), 0, 0)).toLongLong();
    }

    ServerRefusal copyOut(const QByteArray &sql, const std::function<void(const char *, int)> &row) override
    {
        Result started = Jet::exec(m_db.get(), m_attempt, sql);
        if (pq().resultStatus(started.get()) != PGRES_COPY_OUT)
            return refusal(started.get(), m_db.get());
        Result outcome(PostgresWaits::copyOut(m_db.get(), row, m_attempt));
        return refusal(outcome.get(), m_db.get());
    }

private:
    Connection m_db;
    ServerAttempt &m_attempt;
    QString m_schema;
    QStringList m_tables;
    QString m_mark;
};

// What is refused before the server is contacted: libpq missing, a string
// libpq cannot read, a password in it, no database named, a setting too
// long for the server's first message, a name the server would cut; the
// string as libpq reads it.
void refuseBeforeContact(const ConnectionString::Reading &reading)
{
    if (const std::optional<::Failure> unloaded = Libpq::load())
        throw Error(Failure::Engine, QStringLiteral("libpq (%1) cannot be opened: %2")
                                         .arg(QLatin1String(Libpq::Soname), unloaded->detail()));
    if (reading.failure)
        throw Error(Failure::CannotConnect, *reading.failure);
    if (reading.password)
        throw Error(Failure::PasswordInText, QString());
    if (!reading.database)
        throw Error(Failure::NoDatabaseName, QString());
    if (!reading.tooLong.isEmpty())
        throw Error(Failure::TooLongForServer, reading.tooLong);
    if (!reading.longNameKeyword.isEmpty())
        throw Error::nameTooLong(reading.longNameKeyword, reading.longName);
}

// The same for the string as it stands, read here: the string as libpq
// will read it. Without libpq the reading says so, and the refusal is the
// same.
ConnectionString::Reading refuseBeforeContact(const QString &connection)
{
    ConnectionString::Reading reading = ConnectionString::read(connection);
    refuseBeforeContact(reading);
    return reading;
}

// The attempt's time starts, and the host names of the string are looked up
// within it: the string with the addresses found.
Where reachFor(const QString &connection, const ConnectionString::Reading &reading, ServerAttempt &attempt)
{
    attempt.start();
    attempt.enter(ServerAttempt::Stage::Connecting);
    return route(connection, reading, attempt);
}

// The connection as the user's string makes it, with the password asked
// for once when the server wants one that libpq finds nowhere; connected or
// refused (PQstatus tells). The attempt's time starts again once the box is
// answered: the time it was open is the user's.
Connection logIn(const Where &text, Secret &password, const PasswordSource &askPassword,
                 ServerAttempt &attempt, PostgresWaits::Seen *first = nullptr)
{
    Connection db = connect(text, password, attempt, nullptr, nullptr, first);
    if (!connected(db) && pq().connectionNeedsPassword(db.get())) {
        const Login login{QString::fromUtf8(pq().user(db.get())), QString::fromUtf8(pq().host(db.get())),
                          QString::fromUtf8(pq().db(db.get())), ignoredPasswordFile(db.get())};
        std::optional<QByteArray> typed = askPassword ? askPassword(login) : std::nullopt;
        if (!typed)
            throw Error(Failure::Cancelled, failureOf(db.get()));
        password.keep(std::move(*typed));
        attempt.start();
        db = connect(text, password, attempt, nullptr, nullptr, first);
    }
    return db;
}

} // namespace

std::unique_ptr<ServerReading> readFromServer(const QString &connection, const QStringList &tables,
                                              const PasswordSource &askPassword, ServerAttempt &attempt)
{
    const ConnectionString::Reading reading = refuseBeforeContact(connection);
    const Where text = reachFor(connection, reading, attempt);
    Secret password;
    Connection db = logIn(text, password, askPassword, attempt);
    if (!connected(db))
        throw Error(Failure::CannotConnect, failureOf(db.get()));
    return std::make_unique<Reading>(std::move(db), tables, attempt);
}

std::unique_ptr<Target> createOnServer(const QString &connection, const QStringList &tables,
                                       const PasswordSource &askPassword, const BeforeCommit &beforeCommit,
                                       ServerAttempt *givenAttempt, const QString &mark)
{
    return createOnServer(connection, ConnectionString::read(connection), tables, askPassword, beforeCommit,
                          givenAttempt, mark);
}

std::unique_ptr<Target> createOnServer(const QString &connection, const ConnectionString::Reading &reading,
                                       const QStringList &tables, const PasswordSource &askPassword,
                                       const BeforeCommit &beforeCommit, ServerAttempt *givenAttempt,
                                       const QString &mark)
{
    refuseBeforeContact(reading);
    if (!HalfWidthKana::fold().ok)
        throw Error(Failure::Engine,
                    QStringLiteral("ICU has no compatibility forms for half-width katakana"));

    auto target = std::make_unique<ServerTarget>(beforeCommit, givenAttempt, mark);
    ServerAttempt &attempt = target->attempt();
    const Where text = reachFor(connection, reading, attempt);
    Secret password;
    PostgresWaits::Seen first;
    Connection db = logIn(text, password, askPassword, attempt, &first);

    if (!connected(db)) {
        // Perhaps the database is missing: the server's maintenance database
        // tells. Anything else keeps the first reason, which is the one that
        // names the database the user asked for.
        const ::Failure reason = failureOf(db.get());
        const QByteArray name(pq().db(db.get()) ? pq().db(db.get()) : "");
        // Refused by the maintenance database too: the server, not the
        // database, turned the user away.
        PostgresWaits::Seen seen;
        Connection maintenance = connectMaintenance(text, password, attempt, seen);
        // Its words, where the user's database was only missing (which the
        // create would mend): the server turned the login away for another
        // reason, which the maintenance database was given.
        // The names that did not resolve are the user's to know as well:
        // libpq would have named them among the hosts it tried.
        if (!connected(maintenance)) {
            const ::Failure refused =
                failureOf(first.refusal == "3D000" ? maintenance.get() : db.get(),
                          refusalOf(maintenance.get(), seen, text, password,
                                    reading.settings.value(QStringLiteral("target_session_attrs"))));
            throw Error(Failure::CannotConnect,
                        text.unresolved.isEmpty()
                            ? refused
                            : ::Failure::server(refused.sqlstate(),
                                                refused.detail() + u'\n' + text.unresolved.join(u'\n')));
        }
        if (name.isEmpty())
            throw Error(Failure::CannotConnect, reason);
        Result known =
            exec(maintenance.get(), attempt, PostgresDialect::databaseNamed().toUtf8(), {name.constData()});
        if (!succeeded(known) || pq().ntuples(known.get()) != 1 ||
            qstrcmp(pq().getvalue(known.get(), 0, 0), "f") != 0)
            throw Error(Failure::CannotConnect, reason);
        if (qstrcmp(pq().getvalue(known.get(), 0, 2), "t") == 0)
            throw Error(Failure::Engine, ::Failure::server(OwnSqlstate::OnStandby, standbyWords()));
        // A pooler in between cannot reach a database made now: it stays on
        // the refusal of the first try for a while (pgbouncer's
        // server_login_retry), and the create would wait for it in vain.
        if (QByteArray(pq().getvalue(known.get(), 0, 1)).toInt() != pq().backendPID(maintenance.get()))
            throw Error(Failure::CannotConnect,
                        ::Failure::server(OwnSqlstate::PoolerCannotReachNew,
                                          QStringLiteral("database %1 does not exist, and a connection "
                                                         "pooler between us and the server cannot reach "
                                                         "a database made now")
                                              .arg(QString::fromUtf8(name))));
        attempt.enter(ServerAttempt::Stage::MakingTables);
        target->createDatabase(std::move(maintenance), name);
        // Cancelled or out of time on the way in, as well as turned away:
        // the database made just now goes again, or the error says it stays.
        try {
            db = connect(text, password, attempt, nullptr, &target->createdAt());
        } catch (const Error &error) {
            throw target->abandoned(error);
        }
        if (!connected(db))
            throw target->abandoned(Error(Failure::CannotConnect, failureOf(db.get())));
    }
    attempt.enter(ServerAttempt::Stage::MakingTables);
    target->open(std::move(db), tables);
    return target;
}

} // namespace Jet
