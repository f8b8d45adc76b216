#pragma once

struct sqlite3;

/// The Japanese collating order of the schedule database, as an SQLite
/// collation: ICU's "ja" collator at secondary strength, so that upper and
/// lower case, full and half width, and hiragana and katakana compare equal,
/// while voiced and unvoiced kana stay apart.
///
/// The same source is built into the program and into the loadable extension
/// that other programs (the sqlite3 shell among them) load before they touch
/// a schedule database: every text column declares this collation, and SQLite
/// refuses to use such a column on a connection that does not know it.
namespace JapaneseCollation {

/// The name every text and memo column declares.
inline constexpr char Name[] = "japanese";

/// Registers the collation on the connection. Returns an SQLite result code;
/// on failure *errorMessage (when not null) receives a description allocated
/// with sqlite3_malloc, for the caller to release with sqlite3_free.
int registerWith(sqlite3 *db, char **errorMessage);

} // namespace JapaneseCollation
