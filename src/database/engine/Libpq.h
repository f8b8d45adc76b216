#pragma once

#include "files/Failure.h"

#include <QByteArray>
#include <QString>
#include <libpq-fe.h>
#include <optional>

/// The PostgreSQL client library, opened the first time a schedule database
/// on a server is asked for rather than when the program starts: libpq and
/// the libraries it brings (Kerberos, LDAP, TLS) take longer to load and
/// relocate than the whole window takes to build, and only a server needs
/// them.
namespace Libpq {

/// The soname the package depends on.
inline constexpr char Soname[] = "libpq.so.5";

/// The functions the program calls, named as in libpq without the prefix.
struct Api {
    decltype(&::PQconndefaults) conndefaults;
    decltype(&::PQconninfoParse) conninfoParse;
    decltype(&::PQconninfoFree) conninfoFree;
    decltype(&::PQconninfo) conninfo;
    decltype(&::PQfreemem) freemem;
    decltype(&::PQconnectdbParams) connectdbParams;
    decltype(&::PQfinish) finish;
    decltype(&::PQstatus) status;
    decltype(&::PQerrorMessage) errorMessage;
    decltype(&::PQconnectionNeedsPassword) connectionNeedsPassword;
    decltype(&::PQconnectionUsedPassword) connectionUsedPassword;
    decltype(&::PQpingParams) pingParams;
    decltype(&::PQuser) user;
    decltype(&::PQhost) host;
    decltype(&::PQdb) db;
    decltype(&::PQport) port;
    decltype(&::PQhostaddr) hostaddr;
    decltype(&::PQexec) exec;
    decltype(&::PQexecParams) execParams;
    decltype(&::PQclear) clear;
    decltype(&::PQresultStatus) resultStatus;
    decltype(&::PQresultErrorField) resultErrorField;
    decltype(&::PQresultErrorMessage) resultErrorMessage;
    decltype(&::PQntuples) ntuples;
    decltype(&::PQgetvalue) getvalue;
    decltype(&::PQgetisnull) getisnull;
    decltype(&::PQescapeIdentifier) escapeIdentifier;
    decltype(&::PQputCopyData) putCopyData;
    decltype(&::PQputCopyEnd) putCopyEnd;
    decltype(&::PQgetResult) getResult;
    // Connecting and running statements without blocking, so that every
    // wait can be bounded and cut short.
    decltype(&::PQconnectStartParams) connectStartParams;
    decltype(&::PQconnectPoll) connectPoll;
    decltype(&::PQsocket) socket;
    decltype(&::PQsendQuery) sendQuery;
    decltype(&::PQsendQueryParams) sendQueryParams;
    decltype(&::PQconsumeInput) consumeInput;
    decltype(&::PQisBusy) isBusy;
    decltype(&::PQmakeEmptyPGresult) makeEmptyPGresult;
    decltype(&::PQgetCancel) getCancel;
    decltype(&::PQcancel) cancel;
    decltype(&::PQfreeCancel) freeCancel;
    // A refused connection's SQLSTATE is in its message only when asked for.
    decltype(&::PQsetErrorVerbosity) setErrorVerbosity;
    // A copy's data sent as the server takes it.
    decltype(&::PQsetnonblocking) setnonblocking;
    decltype(&::PQflush) flush;
    decltype(&::PQbackendPID) backendPID;
    decltype(&::PQparameterStatus) parameterStatus;
    decltype(&::PQgetCopyData) getCopyData;
};

/// Opens the library on the first call and keeps it open. Fails, in the
/// system loader's words, when it cannot be opened or lacks one of the
/// functions.
[[nodiscard]] std::optional<Failure> load();

/// libpq's functions, the library opened on the first call as load()
/// opens it; nullptr when load() fails.
const Api *api();

/// A connection's setting as libpq settled on it, from the string, a
/// service or the environment; empty when it has none. libpq must be
/// loaded.
QByteArray setting(PGconn *db, const char *keyword);

} // namespace Libpq
