#include "database/engine/PostgresWaits.h"

#include "database/engine/JetEngine.h"
#include "database/engine/Libpq.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace Jet::PostgresWaits {

namespace {

using namespace std::chrono_literals;

const Libpq::Api &pq()
{
    return *Libpq::api();
}

// What a statement's answer may take beyond the server's own bound on it.
constexpr auto AnswerMargin = 5s;

QString seconds(std::chrono::milliseconds limit)
{
    return QString::number((limit.count() + 999) / 1000);
}

// The whole create's time is up: said once, whatever wait it ended.
Error totalTimeUp(const ServerAttempt &attempt, Failure kind)
{
    return Error(kind, ::Failure::server(OwnSqlstate::NoAnswerInTime,
                                         QStringLiteral("the server did not finish within %1 seconds")
                                             .arg(seconds(attempt.totalLimit()))));
}

// Asks the server to stop what the connection runs. libpq's request waits
// for the server without a bound of its own, so it runs on a thread of its
// own and is waited for half a second only (a server that answers takes it
// in milliseconds, and the drop that follows needs the statement stopped): a
// server that does not take it in time still ends the statement by the
// session's bounds, or when it finds the connection gone.
void requestCancel(PGconn *db)
{
    PGcancel *cancel = pq().getCancel(db);
    if (!cancel)
        return;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([cancel, done] {
        char error[256];
        pq().cancel(cancel, error, int(sizeof error));
        pq().freeCancel(cancel);
        done->set_value();
    }).detach();
    finished.wait_for(500ms);
}

// The time libpq gives each host, as its blocking connect reads
// connect_timeout: none for 0 or less (the attempt's bound still holds),
// at least two seconds.
QDeadlineTimer hostDeadline(const QByteArray &connectTimeout)
{
    bool ok = false;
    const int timeout = connectTimeout.trimmed().toInt(&ok);
    if (!ok || timeout <= 0)
        return QDeadlineTimer(QDeadlineTimer::Forever);
    return QDeadlineTimer(std::chrono::seconds(qMax(timeout, 2)));
}

// The hosts of a connection, as its lists give them: host, hostaddr and
// port each hold one entry per host, or port one for all.
struct Hosts {
    QList<QByteArray> host;
    QList<QByteArray> hostaddr;
    QList<QByteArray> port;
    QByteArray connectTimeout;

    static QList<QByteArray> list(const QByteArray &value)
    {
        return value.isEmpty() ? QList<QByteArray>() : value.split(',');
    }
    explicit Hosts(PGconn *db)
        : host(list(Libpq::setting(db, "host"))), hostaddr(list(Libpq::setting(db, "hostaddr"))),
          port(list(Libpq::setting(db, "port"))), connectTimeout(Libpq::setting(db, "connect_timeout"))
    {
    }
    qsizetype count() const { return qMax(host.size(), hostaddr.size()); }
    // The name libpq gives the host at i (PQhost): its name, or else its address.
    QByteArray name(qsizetype i) const
    {
        const QByteArray named = host.value(i);
        return named.isEmpty() ? hostaddr.value(i) : named;
    }
    // Which of the hosts from `from` on the connection is trying now.
    qsizetype current(PGconn *db, qsizetype from) const
    {
        const QByteArray trying(pq().host(db) ? pq().host(db) : "");
        for (qsizetype i = from; i < count(); ++i)
            if (name(i) == trying)
                return i;
        return from;
    }
    static QByteArray from(const QList<QByteArray> &entries, qsizetype first)
    {
        return entries.mid(first).join(',');
    }
};

// Where a connection is trying, to tell when libpq moves on by itself (a
// host or address that refused) and give the next its own time.
QByteArray trying(PGconn *db)
{
    const auto value = [](const char *text) { return QByteArray(text ? text : ""); };
    return value(pq().host(db)) + '\n' + value(pq().port(db)) + '\n' + value(pq().hostaddr(db));
}

PGconn *start(std::vector<const char *> keys, std::vector<const char *> values, bool refusalCode)
{
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *db = pq().connectStartParams(keys.data(), values.data(), 1);
    // Before the server's first answer is read: libpq words its messages
    // as they arrive.
    if (db && refusalCode)
        pq().setErrorVerbosity(db, PQERRORS_VERBOSE);
    return db;
}

// Whether the connection has got past connecting its socket.
bool pastSocket(PGconn *db)
{
    switch (pq().status(db)) {
    case CONNECTION_STARTED:
    case CONNECTION_NEEDED:
    case CONNECTION_BAD:
    case CONNECTION_OK:
        return false;
    default:
        return true;
    }
}

// The SQLSTATE of the last refusal in a connection's verbose message, in
// libpq's fixed layout ("SEVERITY:  SQLSTATE: words", the severity in the
// system's language); nothing when no server gave one.
QByteArray refusalIn(PGconn *db)
{
    const QByteArray message(pq().errorMessage(db));
    QByteArray state;
    for (qsizetype at = message.indexOf(":  "); at >= 0; at = message.indexOf(":  ", at + 1)) {
        const QByteArray code = message.mid(at + 3, 6);
        if (code.size() == 6 && code.endsWith(':') && std::all_of(code.begin(), code.end() - 1, [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
            }))
            state = code.left(5);
    }
    return state;
}

// Waits for the results of what was sent: the first that failed, or else
// the last; an error result of the connection's own when it fails. Late or
// Cancelled, with no result, when the wait ended first.
ServerAttempt::Waited collect(PGconn *db, ServerAttempt &attempt, QDeadlineTimer bound, bool cleaningUp,
                              PGresult **outcome)
{
    PGresult *kept = nullptr;
    for (;;) {
        while (pq().isBusy(db)) {
            const ServerAttempt::Waited waited = attempt.wait(pq().socket(db), false, bound, cleaningUp);
            if (waited != ServerAttempt::Waited::Ready) {
                if (kept)
                    pq().clear(kept);
                return waited;
            }
            if (!pq().consumeInput(db)) {
                if (kept)
                    pq().clear(kept);
                *outcome = pq().makeEmptyPGresult(db, PGRES_FATAL_ERROR);
                return ServerAttempt::Waited::Ready;
            }
        }
        PGresult *result = pq().getResult(db);
        if (!result)
            break;
        const ExecStatusType status = pq().resultStatus(result);
        if (kept && pq().resultStatus(kept) == PGRES_FATAL_ERROR) {
            pq().clear(result);
        } else {
            if (kept)
                pq().clear(kept);
            kept = result;
        }
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH)
            break;
    }
    *outcome = kept ? kept : pq().makeEmptyPGresult(db, PGRES_FATAL_ERROR);
    return ServerAttempt::Waited::Ready;
}

bool send(PGconn *db, const QByteArray &sql, const std::vector<const char *> &parameters)
{
    if (parameters.empty())
        return pq().sendQuery(db, sql.constData()) == 1;
    return pq().sendQueryParams(db, sql.constData(), int(parameters.size()), nullptr, parameters.data(),
                                nullptr, nullptr, 0) == 1;
}

// The bound on one wait for an answer: the statement's, or else the
// progress limit's.
std::chrono::milliseconds answerLimit(const ServerAttempt &attempt)
{
    if (attempt.statementLimit() >= std::chrono::milliseconds::zero())
        return attempt.statementLimit() + AnswerMargin;
    return attempt.progressLimit();
}

QDeadlineTimer boundOf(std::chrono::milliseconds limit)
{
    return limit < std::chrono::milliseconds::zero() ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                     : QDeadlineTimer(limit);
}

// A wait that did not end by the server: the server is asked to stop, and
// the wait's end is told as an error.
[[noreturn]] void stopped(PGconn *db, ServerAttempt &attempt, ServerAttempt::Waited waited,
                          std::chrono::milliseconds limit, const char *what)
{
    requestCancel(db);
    if (waited == ServerAttempt::Waited::Cancelled)
        throw Error(Failure::Cancelled);
    if (attempt.deadline().hasExpired())
        throw totalTimeUp(attempt, Failure::Engine);
    throw Error(
        Failure::Engine,
        ::Failure::server(OwnSqlstate::NoAnswerInTime,
                          QStringLiteral("%1 within %2 seconds").arg(QLatin1String(what), seconds(limit))));
}

} // namespace

QByteArray sessionBounds(const ServerAttempt &attempt)
{
    // For the transaction only: through a pooler, the server connection goes
    // on to the next client, who must not find our bounds on it.
    QByteArray sql = "SET LOCAL lock_timeout = " + QByteArray::number(LockLimitMs) +
                     "; SET LOCAL idle_in_transaction_session_timeout = 60000";
    if (attempt.statementLimit() >= std::chrono::milliseconds::zero())
        sql +=
            "; SET LOCAL statement_timeout = " + QByteArray::number(qint64(attempt.statementLimit().count()));
    return sql;
}

PGconn *connect(const std::vector<const char *> &keys, const std::vector<const char *> &values,
                ServerAttempt &attempt, Seen *seen, bool refusalCode)
{
    Seen ignored;
    Seen &saw = seen ? *seen : ignored;
    saw = Seen();
    PGconn *db = start(keys, values, refusalCode);
    if (!db || pq().status(db) == CONNECTION_BAD)
        return db;
    const Hosts hosts(db);
    QByteArray left[3]; // the host, hostaddr and port lists of the hosts not yet tried
    QStringList timedOut;
    qsizetype first = 0; // the first host of the list this connection may try
    for (;;) {
        QByteArray at = trying(db);
        QDeadlineTimer deadline = hostDeadline(hosts.connectTimeout);
        PostgresPollingStatusType polled = PGRES_POLLING_WRITING;
        while (polled != PGRES_POLLING_OK && polled != PGRES_POLLING_FAILED) {
            const ServerAttempt::Waited waited =
                attempt.wait(pq().socket(db), polled == PGRES_POLLING_WRITING, deadline);
            if (waited == ServerAttempt::Waited::Cancelled) {
                pq().finish(db);
                throw Error(Failure::Cancelled);
            }
            if (waited == ServerAttempt::Waited::Late)
                break;
            polled = pq().connectPoll(db);
            saw.answered = saw.answered || pastSocket(db);
            if (const QByteArray now = trying(db); now != at) {
                at = now;
                deadline = hostDeadline(hosts.connectTimeout);
            }
        }
        if (polled == PGRES_POLLING_OK || polled == PGRES_POLLING_FAILED) {
            if (polled == PGRES_POLLING_FAILED && refusalCode)
                saw.refusal = refusalIn(db);
            break;
        }
        if (attempt.deadline().hasExpired()) {
            pq().finish(db);
            throw totalTimeUp(attempt, Failure::CannotConnect);
        }
        // This host accepted and then said nothing: on to the next of the
        // list, as libpq's blocking connect goes once connect_timeout passes.
        const qsizetype stuck = hosts.current(db, first);
        timedOut << QStringLiteral("connection to server at \"%1\", port %2 failed: timeout expired")
                        .arg(QString::fromUtf8(pq().host(db) ? pq().host(db) : ""),
                             QString::fromUtf8(pq().port(db) ? pq().port(db) : ""));
        pq().finish(db);
        first = stuck + 1;
        if (first >= hosts.count())
            throw Error(Failure::CannotConnect,
                        ::Failure::server(OwnSqlstate::NoAnswerInTime, timedOut.join(u'\n')));
        // The lists given as keywords go: libpq passes over an empty value,
        // so an earlier list would stand where the rest has no addresses.
        std::vector<const char *> moreKeys;
        std::vector<const char *> moreValues;
        for (size_t k = 0; k < keys.size(); ++k) {
            if (qstrcmp(keys[k], "host") == 0 || qstrcmp(keys[k], "hostaddr") == 0 ||
                qstrcmp(keys[k], "port") == 0)
                continue;
            moreKeys.push_back(keys[k]);
            moreValues.push_back(values[k]);
        }
        const std::pair<const char *, const QList<QByteArray> *> lists[] = {
            {"host", &hosts.host}, {"hostaddr", &hosts.hostaddr}, {"port", &hosts.port}};
        for (int i = 0; i < 3; ++i) {
            const QList<QByteArray> &entries = *lists[i].second;
            // One port serves every host; an empty list stays as it was.
            if (entries.size() <= 1 && i == 2)
                continue;
            if (entries.isEmpty())
                continue;
            left[i] = Hosts::from(entries, first);
            if (left[i].count(',') == left[i].size())
                continue; // no entry left has a value
            moreKeys.push_back(lists[i].first);
            moreValues.push_back(left[i].constData());
        }
        db = start(moreKeys, moreValues, refusalCode);
        if (!db || pq().status(db) == CONNECTION_BAD)
            return db;
    }
    return db;
}

PGresult *exec(PGconn *db, const QByteArray &sql, ServerAttempt &attempt,
               const std::vector<const char *> &parameters)
{
    if (!send(db, sql, parameters))
        return pq().makeEmptyPGresult(db, PGRES_FATAL_ERROR);
    const std::chrono::milliseconds limit = answerLimit(attempt);
    PGresult *result = nullptr;
    const ServerAttempt::Waited waited = collect(db, attempt, boundOf(limit), false, &result);
    if (waited == ServerAttempt::Waited::Ready)
        return result;
    stopped(db, attempt, waited, limit, "no answer from the server");
}

PGresult *copyIn(PGconn *db, const std::function<bool(QByteArray &)> &next, ServerAttempt &attempt)
{
    const std::chrono::milliseconds limit = attempt.progressLimit();
    // Without blocking, every byte waits here, bounded and cut short by the
    // attempt: a blocking send waits for a silent server with no end.
    pq().setnonblocking(db, 1);
    const auto waitToSend = [&] {
        const ServerAttempt::Waited waited = attempt.wait(pq().socket(db), true, boundOf(limit));
        if (waited != ServerAttempt::Waited::Ready)
            stopped(db, attempt, waited, limit, "the server took none of the copy");
        // An answer that came meanwhile (a refused row) is read, so that
        // the server is never left waiting for us to read.
        if (!pq().consumeInput(db))
            return false;
        return true;
    };
    const auto flushed = [&] {
        for (;;) {
            const int left = pq().flush(db);
            if (left <= 0)
                return left == 0;
            if (!waitToSend())
                return false;
        }
    };
    bool sending = true;
    QByteArray chunk;
    while (sending && next(chunk)) {
        for (;;) {
            const int put = pq().putCopyData(db, chunk.constData(), int(chunk.size()));
            if (put == 1)
                break;
            if (put < 0 || !waitToSend()) {
                sending = false;
                break;
            }
        }
        chunk.clear();
        sending = sending && flushed();
    }
    // A connection that failed while sending: libpq's reason follows from
    // the end of the copy.
    for (;;) {
        const int ended = pq().putCopyEnd(db, sending ? nullptr : "the client stopped");
        if (ended != 0 || !waitToSend())
            break;
    }
    flushed();
    pq().setnonblocking(db, 0);
    PGresult *result = nullptr;
    const ServerAttempt::Waited waited = collect(db, attempt, boundOf(limit), false, &result);
    if (waited == ServerAttempt::Waited::Ready)
        return result;
    stopped(db, attempt, waited, limit, "no answer from the server");
}

PGresult *copyOut(PGconn *db, const std::function<void(const char *, int)> &row, ServerAttempt &attempt)
{
    const std::chrono::milliseconds limit = attempt.progressLimit();
    for (;;) {
        char *line = nullptr;
        const int got = pq().getCopyData(db, &line, 1);
        if (got > 0) {
            row(line, got);
            pq().freemem(line);
            continue;
        }
        if (got < 0)
            break;
        const ServerAttempt::Waited waited = attempt.wait(pq().socket(db), false, boundOf(limit));
        if (waited != ServerAttempt::Waited::Ready)
            stopped(db, attempt, waited, limit, "the server sent none of the copy");
        if (!pq().consumeInput(db))
            break;
    }
    PGresult *result = nullptr;
    const ServerAttempt::Waited waited = collect(db, attempt, boundOf(limit), false, &result);
    if (waited == ServerAttempt::Waited::Ready)
        return result;
    stopped(db, attempt, waited, limit, "no answer from the server");
}

PGresult *outcomeOfStopped(PGconn *db, QDeadlineTimer bound, ServerAttempt &attempt)
{
    PGresult *result = nullptr;
    if (collect(db, attempt, bound, true, &result) == ServerAttempt::Waited::Ready)
        return result;
    return nullptr;
}

PGresult *cleanUp(PGconn *db, const QByteArray &sql, QDeadlineTimer bound, ServerAttempt &attempt)
{
    if (!send(db, sql, {}))
        return pq().makeEmptyPGresult(db, PGRES_FATAL_ERROR);
    PGresult *result = nullptr;
    if (collect(db, attempt, bound, true, &result) == ServerAttempt::Waited::Ready)
        return result;
    requestCancel(db);
    return nullptr;
}

} // namespace Jet::PostgresWaits
