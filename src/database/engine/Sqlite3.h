#pragma once

#include "files/Failure.h"

#include <QString>
#include <optional>
#include <sqlite3.h>

/// The SQLite library, opened the first time a schedule database file is
/// made rather than when the program starts: only the create button needs
/// it, and loading and relocating it would cost every start.
namespace Sqlite3 {

/// The soname the package depends on.
inline constexpr char Soname[] = "libsqlite3.so.0";

/// The functions the program calls, named as in SQLite without the prefix.
struct Api {
    decltype(&::sqlite3_open_v2) open_v2;
    decltype(&::sqlite3_close) close;
    decltype(&::sqlite3_close_v2) close_v2;
    decltype(&::sqlite3_extended_result_codes) extended_result_codes;
    decltype(&::sqlite3_exec) exec;
    decltype(&::sqlite3_serialize) serialize;
    decltype(&::sqlite3_create_collation_v2) create_collation_v2;
    decltype(&::sqlite3_errmsg) errmsg;
    decltype(&::sqlite3_errcode) errcode;
    decltype(&::sqlite3_errstr) errstr;
    decltype(&::sqlite3_system_errno) system_errno;
    decltype(&::sqlite3_mprintf) mprintf;
    decltype(&::sqlite3_free) free;
    decltype(&::sqlite3_busy_timeout) busy_timeout;
    decltype(&::sqlite3_prepare_v2) prepare_v2;
    decltype(&::sqlite3_step) step;
    decltype(&::sqlite3_finalize) finalize;
    decltype(&::sqlite3_column_count) column_count;
    decltype(&::sqlite3_column_type) column_type;
    decltype(&::sqlite3_column_int64) column_int64;
    decltype(&::sqlite3_column_text) column_text;
    decltype(&::sqlite3_column_bytes) column_bytes;
    decltype(&::sqlite3_bind_int64) bind_int64;
    decltype(&::sqlite3_bind_text) bind_text;
    decltype(&::sqlite3_bind_null) bind_null;
    decltype(&::sqlite3_reset) reset;
};

/// Opens the library on the first call and keeps it open. Fails, in the
/// system loader's words, when it cannot be opened or lacks one of the
/// functions.
[[nodiscard]] std::optional<Failure> load();

/// SQLite's functions, the library opened on the first call as load()
/// opens it; nullptr when load() fails.
const Api *api();

} // namespace Sqlite3
