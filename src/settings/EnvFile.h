#pragma once

#include "files/Failure.h"
#include "files/GuardedFile.h"
#include "settings/EnvSlots.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

/// env.ini, the settings file handed to the main application: read once at
/// start into the settings, written anew from them on save. Lines of
/// "key=value" in code page 932 with CR LF.
///
/// Neither function shows anything or words anything for a user: they say
/// what happened, a failure by its code (Failure), and leave the messages
/// to the window.
namespace EnvFile {

/// The program folder and "env.ini" joined by a separator, as they come: a
/// folder given with a trailing separator gives two in a row.
QString path(const QString &programFolder);

/// Why a line was not taken.
enum class Problem {
    NotANumber,     ///< a colour or flag value that is not a whole decimal number
    ColourTooLarge, ///< a colour number outside the signed 32-bit range
    FlagTooLarge,   ///< a flag number outside the signed 16-bit range
    FlagNotAllowed, ///< a flag number other than 0, 1 and 2
    BadColumn,      ///< the two characters after the "W" of a carried key are no number
    NotCodePage932, ///< the line's bytes are not code page 932
    NulByte,        ///< the line holds a NUL byte; not taken
    LineTooLong,    ///< the line is longer than MaxLineLength; not taken
    LongerThanBox,  ///< a text longer than its box lets the user type; taken whole all the same
    KeyNotExact, ///< a setting's or carried value's key in another case or with blanks around it; not taken
};

/// What a file that is plainly no code page 932 text looks like.
enum class NotText {
    None,               ///< text, as far as can be seen
    Utf16ByteOrderMark, ///< it begins with UTF-16's byte-order mark (either order)
    Utf8ByteOrderMark,  ///< it begins with UTF-8's byte-order mark
    NulBytes,           ///< NUL bytes between most of its characters (UTF-16 without the mark, or no text)
};

/// No env.ini the writer makes is larger, nor has a longer line: far more
/// than its 34 lines ever need, and little enough to read at once. A file or
/// line beyond them is not an env.ini this program wrote.
constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
/// In characters, key and "=" included. 15 lines of this length in double-byte
/// characters, with the short lines, still stay below MaxFileBytes.
constexpr qsizetype MaxLineLength = 65536;

struct BadLine {
    /// Key and value are kept up to this many characters: enough to show,
    /// and a file of huge bad lines costs no more memory than a small one.
    static constexpr int KeptLength = 256;

    int number = 0; ///< counted from 1
    QString key;    ///< empty for a line that is not code page 932, too long or holds a NUL
    QString value;  ///< for such a line: the whole line (bad bytes as U+FFFD)
    Problem problem = Problem::NotANumber;
    QByteArray bytes; ///< NotCodePage932: the bytes that do not form a character
    QString detail;   ///< NotCodePage932: ICU's name for the failure
    QString setting;  ///< KeyNotExact: the key of the setting the line looks like
};

struct ReadResult {
    enum class Status {
        Absent,    ///< no env.ini: nothing read
        Read,      ///< read to its end; badLines lists what was not taken
        NotOpened, ///< env.ini exists but could not be opened or read
    };
    Status status = Status::Absent;
    /// NotOpened: why (the system's errno, a refusal of GuardedFile's, or
    /// ICU's code when it has no converter for code page 932).
    std::optional<Failure> failure;
    /// The first lines whose value did not convert, in file order. Their
    /// settings keep the value they had.
    static constexpr int KeptBadLines = 1000;
    QList<BadLine> badLines;
    /// All such lines, also those past KeptBadLines.
    int badLineCount = 0;
    /// Read: the file is plainly no code page 932 text. None of its lines
    /// was taken, nor is any in badLines: the file is one report.
    NotText notText = NotText::None;
    /// What the file held as read (Read), or what could be seen of it.
    GuardedFile::Stamp stamp;
};

/// Reads env.ini from the program folder into the settings, line by line in
/// file order. A later line for a key replaces an earlier one, and a flag
/// that changes runs its effect before the next line is read.
ReadResult read(const QString &programFolder, EnvSlots &settings);

/// What read() does with the file's bytes once it has them, without a file:
/// Read, or NotOpened with ICU's code when it has no converter for code
/// page 932. The stamp is left empty.
ReadResult decode(QByteArrayView bytes, EnvSlots &settings);

/// What env.ini in the folder holds now, to compare with ReadResult::stamp.
GuardedFile::Stamp stamp(const QString &programFolder);

struct WriteResult {
    enum class Status {
        Written,     ///< env.ini holds the settings now
        Unencodable, ///< a setting holds a character env.ini cannot hold; nothing written
        TooLong,     ///< a setting's line would be longer than MaxLineLength; nothing written
        NotWritten,  ///< the folder or the file refused; env.ini keeps its old content
    };
    Status status = Status::Written;
    /// NotWritten: why (the system's errno, a refusal of GuardedFile's, or
    /// ICU's code when it has no converter for code page 932).
    std::optional<Failure> failure;
    QString key;            ///< Unencodable, TooLong: the setting's key
    char32_t character = 0; ///< Unencodable: the character
};

/// Whether a setting's line "key=value" can stand in env.ini as it is
/// written: Written when it can, else Unencodable or TooLong with the key
/// and the character, as write() would refuse it. NotWritten, with
/// NoConverter, when ICU has no code page 932.
WriteResult checkLine(const QString &key, const QString &value);

/// Writes env.ini anew from the settings, all or nothing: the colours, texts
/// and flags with their keys, Xpos and Ypos trimmed, then the carried columns
/// that are not blank.
WriteResult write(const QString &programFolder, const EnvSlots &settings);

/// The bytes write() saves for the settings, appended to bytes, without a
/// file: Written, or the refusal write() would give before it opens
/// anything (then bytes are left as they were).
WriteResult encode(const EnvSlots &settings, QByteArray &bytes);

} // namespace EnvFile
