#pragma once

struct sqlite3;

/// The Japanese collating order of the schedule database, as an SQLite
/// collation: ICU's "ja" collator at secondary strength, so that upper and
/// lower case, full and half width, and hiragana and katakana compare equal,
/// while voiced and unvoiced kana stay apart.
///
/// The same code serves the program and the loadable extension that other
/// programs (the sqlite3 shell among them) load before they touch a schedule
/// database: every text column declares this collation, and SQLite refuses to
/// use such a column on a connection that does not know it. Neither links
/// SQLite here: each hands over the SQLite it has (the program the library
/// it opens itself, the extension the host's routines).
namespace JapaneseCollation {

/// The name every text and memo column declares.
inline constexpr char Name[] = "japanese";

/// The three SQLite functions registering takes, as SQLite declares them.
struct SqliteCalls {
    int (*create_collation_v2)(sqlite3 *, const char *, int, void *,
                               int (*)(void *, int, const void *, int, const void *), void (*)(void *));
    const char *(*errmsg)(sqlite3 *);
    char *(*mprintf)(const char *, ...);
};

/// Registers the collation on the connection. Returns an SQLite result code;
/// on failure *errorMessage (when not null) receives a description allocated
/// with calls.mprintf, for the caller to release with sqlite3_free.
int registerWith(sqlite3 *db, const SqliteCalls &calls, char **errorMessage);

} // namespace JapaneseCollation
