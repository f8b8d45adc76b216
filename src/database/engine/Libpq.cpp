#include "database/engine/Libpq.h"

#include "database/engine/SharedLibrary.h"

namespace Libpq {

namespace {

bool resolveAll(SharedLibrary::Opening &library, Api &a)
{
    return library.resolve("PQconndefaults", a.conndefaults) &&
           library.resolve("PQconninfoParse", a.conninfoParse) &&
           library.resolve("PQconninfoFree", a.conninfoFree) && library.resolve("PQconninfo", a.conninfo) &&
           library.resolve("PQfreemem", a.freemem) &&
           library.resolve("PQconnectdbParams", a.connectdbParams) && library.resolve("PQfinish", a.finish) &&
           library.resolve("PQstatus", a.status) && library.resolve("PQerrorMessage", a.errorMessage) &&
           library.resolve("PQconnectionNeedsPassword", a.connectionNeedsPassword) &&
           library.resolve("PQconnectionUsedPassword", a.connectionUsedPassword) &&
           library.resolve("PQpingParams", a.pingParams) && library.resolve("PQuser", a.user) &&
           library.resolve("PQhost", a.host) && library.resolve("PQdb", a.db) &&
           library.resolve("PQport", a.port) && library.resolve("PQhostaddr", a.hostaddr) &&
           library.resolve("PQexec", a.exec) && library.resolve("PQexecParams", a.execParams) &&
           library.resolve("PQclear", a.clear) && library.resolve("PQresultStatus", a.resultStatus) &&
           library.resolve("PQresultErrorField", a.resultErrorField) &&
           library.resolve("PQresultErrorMessage", a.resultErrorMessage) &&
           library.resolve("PQntuples", a.ntuples) && library.resolve("PQgetvalue", a.getvalue) &&
           library.resolve("PQgetisnull", a.getisnull) &&
           library.resolve("PQescapeIdentifier", a.escapeIdentifier) &&
           library.resolve("PQputCopyData", a.putCopyData) && library.resolve("PQputCopyEnd", a.putCopyEnd) &&
           library.resolve("PQgetResult", a.getResult) &&
           library.resolve("PQconnectStartParams", a.connectStartParams) &&
           library.resolve("PQconnectPoll", a.connectPoll) && library.resolve("PQsocket", a.socket) &&
           library.resolve("PQsendQuery", a.sendQuery) &&
           library.resolve("PQsendQueryParams", a.sendQueryParams) &&
           library.resolve("PQconsumeInput", a.consumeInput) && library.resolve("PQisBusy", a.isBusy) &&
           library.resolve("PQmakeEmptyPGresult", a.makeEmptyPGresult) &&
           library.resolve("PQgetCancel", a.getCancel) && library.resolve("PQcancel", a.cancel) &&
           library.resolve("PQfreeCancel", a.freeCancel) &&
           library.resolve("PQsetErrorVerbosity", a.setErrorVerbosity) &&
           library.resolve("PQsetnonblocking", a.setnonblocking) && library.resolve("PQflush", a.flush) &&
           library.resolve("PQbackendPID", a.backendPID) &&
           library.resolve("PQparameterStatus", a.parameterStatus) &&
           library.resolve("PQgetCopyData", a.getCopyData);
}

} // namespace

std::optional<Failure> load()
{
    return SharedLibrary::load<Api>(Soname, resolveAll);
}

const Api *api()
{
    return SharedLibrary::functions<Api>(Soname, resolveAll);
}

QByteArray setting(PGconn *db, const char *keyword)
{
    QByteArray value;
    // api() is dereferenced unchecked, hence the need for an earlier successful load(). libpq
    // returns null here when it runs out of memory, and the result is then empty.
    PQconninfoOption *options = api()->conninfo(db);
    // The array ends at an entry whose keyword is null.
    for (PQconninfoOption *option = options; option && option->keyword; ++option) {
        // An unset option has a null val and is skipped, so the caller sees it just like one set
        // to empty text. With sslmode at verify-full, asking for "sslmode" gives "verify-full".
        if (qstrcmp(option->keyword, keyword) == 0 && option->val)
            value = option->val;
    }
    // The array is the caller's to free; value holds its own copy of the text, so it outlives
    // this.
    if (options)
        api()->conninfoFree(options);
    return value;
}

} // namespace Libpq
