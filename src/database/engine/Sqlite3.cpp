#include "database/engine/Sqlite3.h"

#include "database/engine/SharedLibrary.h"

namespace Sqlite3 {

namespace {

bool resolveAll(SharedLibrary::Opening &library, Api &a)
{
    return library.resolve("sqlite3_open_v2", a.open_v2) && library.resolve("sqlite3_close", a.close) &&
           library.resolve("sqlite3_close_v2", a.close_v2) &&
           library.resolve("sqlite3_extended_result_codes", a.extended_result_codes) &&
           library.resolve("sqlite3_exec", a.exec) && library.resolve("sqlite3_serialize", a.serialize) &&
           library.resolve("sqlite3_create_collation_v2", a.create_collation_v2) &&
           library.resolve("sqlite3_errmsg", a.errmsg) && library.resolve("sqlite3_errcode", a.errcode) &&
           library.resolve("sqlite3_errstr", a.errstr) &&
           library.resolve("sqlite3_system_errno", a.system_errno) &&
           library.resolve("sqlite3_mprintf", a.mprintf) && library.resolve("sqlite3_free", a.free) &&
           library.resolve("sqlite3_busy_timeout", a.busy_timeout) &&
           library.resolve("sqlite3_prepare_v2", a.prepare_v2) && library.resolve("sqlite3_step", a.step) &&
           library.resolve("sqlite3_finalize", a.finalize) &&
           library.resolve("sqlite3_column_count", a.column_count) &&
           library.resolve("sqlite3_column_type", a.column_type) &&
           library.resolve("sqlite3_column_int64", a.column_int64) &&
           library.resolve("sqlite3_column_text", a.column_text) &&
           library.resolve("sqlite3_column_bytes", a.column_bytes) &&
           library.resolve("sqlite3_bind_int64", a.bind_int64) &&
           library.resolve("sqlite3_bind_text", a.bind_text) &&
           library.resolve("sqlite3_bind_null", a.bind_null) && library.resolve("sqlite3_reset", a.reset);
}

} // namespace

std::optional<Failure> load()
{
    return SharedLibrary::load<Api>(Soname, resolveAll);
}

const Api *api()
{
    // The same Api type as in load() means the same static result: a failure is kept as well, and
    // a later call does not try the library again.
    return SharedLibrary::functions<Api>(Soname, resolveAll);
}

} // namespace Sqlite3
