// The Japanese collation of the schedule database as an SQLite loadable
// extension. A program that opens a schedule database, the sqlite3 shell
// among them, loads it first; without it SQLite refuses every statement that
// touches a text column ("no such collation sequence: japanese").
//
//   sqlite3 schedule.mdb
//   sqlite> .load /path/to/libdravolin_collation
//
// SQLite derives the entry point from the file name (sqlite3_dravolincollation_init);
// the generic name sqlite3_extension_init is exported as well, for hosts that
// load the file under another name.

#include "database/collation/JapaneseCollation.h"

#include <sqlite3ext.h>

#if defined(_WIN32)
#define DRAVOLIN_EXPORT __declspec(dllexport)
#else
#define DRAVOLIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

DRAVOLIN_EXPORT int sqlite3_dravolincollation_init(sqlite3 *db, char **errorMessage,
                                                   const sqlite3_api_routines *api)
{
    // The host's SQLite: the module links none of its own.
    const JapaneseCollation::SqliteCalls calls{api->create_collation_v2, api->errmsg, api->mprintf};
    return JapaneseCollation::registerWith(db, calls, errorMessage);
}

DRAVOLIN_EXPORT int sqlite3_extension_init(sqlite3 *db, char **errorMessage, const sqlite3_api_routines *api)
{
    return sqlite3_dravolincollation_init(db, errorMessage, api);
}

} // extern "C"
