/*
 * Loads the PostgreSQL client library at run time and hands out a table of its functions. The
 * first call to api() opens the library and looks the functions up one by one into that table;
 * later calls reuse the outcome. A caller gets either the complete table or null, with the
 * loader's own text for what failed.
 */
#include "platform/Libpq.h"

#include <dlfcn.h>

namespace Libpq {

namespace {

struct Loaded {
    Api api{};
    bool ok = false;
    QString reason;
};

// The type to cast to is deduced from the table's member, so the member's declared signature must
// match the library's; dlsym cannot check it.
template <typename Function>
bool resolve(void *library, const char *name, Function &function, QString &reason)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        reason = QString::fromLocal8Bit(dlerror());
    return function != nullptr;
}

Loaded load()
{
    Loaded loaded;
    // The soname the package depends on; kept open for the life of the process.
    void *library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        loaded.reason = QString::fromLocal8Bit(dlerror());
        return loaded;
    }
    Api &a = loaded.api;
    QString &why = loaded.reason;
    // The chain stops at the first name not found, so the reason is about that one and the members
    // after it stay null.
    loaded.ok = resolve(library, "PQconndefaults", a.conndefaults, why) &&
                resolve(library, "PQconninfoParse", a.conninfoParse, why) &&
                resolve(library, "PQconninfoFree", a.conninfoFree, why) &&
                resolve(library, "PQfreemem", a.freemem, why) &&
                resolve(library, "PQconnectdbParams", a.connectdbParams, why) &&
                resolve(library, "PQfinish", a.finish, why) && resolve(library, "PQstatus", a.status, why) &&
                resolve(library, "PQerrorMessage", a.errorMessage, why) &&
                resolve(library, "PQconnectionNeedsPassword", a.connectionNeedsPassword, why) &&
                resolve(library, "PQuser", a.user, why) && resolve(library, "PQhost", a.host, why) &&
                resolve(library, "PQdb", a.db, why) && resolve(library, "PQexecParams", a.execParams, why) &&
                resolve(library, "PQclear", a.clear, why) &&
                resolve(library, "PQresultStatus", a.resultStatus, why) &&
                resolve(library, "PQresultErrorField", a.resultErrorField, why) &&
                resolve(library, "PQresultErrorMessage", a.resultErrorMessage, why) &&
                resolve(library, "PQntuples", a.ntuples, why) &&
                resolve(library, "PQgetvalue", a.getvalue, why) &&
                resolve(library, "PQescapeIdentifier", a.escapeIdentifier, why);
    return loaded;
}

} // namespace

const Api *api(QString *reason)
{
    // Initialised once, even when several threads call; a failed load is kept too and not tried
    // again in this process.
    static const Loaded loaded = load();
    if (!loaded.ok && reason)
        *reason = loaded.reason;
    return loaded.ok ? &loaded.api : nullptr;
}

} // namespace Libpq
