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

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "platform/JapaneseCollation.h"

#if defined(_WIN32)
#define DRAVOLIN_EXPORT __declspec(dllexport)
#else
#define DRAVOLIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

DRAVOLIN_EXPORT int sqlite3_dravolincollation_init(sqlite3 *db, char **errorMessage,
                                                   const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    return JapaneseCollation::registerWith(db, errorMessage);
}

DRAVOLIN_EXPORT int sqlite3_extension_init(sqlite3 *db, char **errorMessage, const sqlite3_api_routines *api)
{
    return sqlite3_dravolincollation_init(db, errorMessage, api);
}

} // extern "C"
