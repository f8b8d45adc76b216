#pragma once

#include "desktop/OleColor.h"
#include "files/Failure.h"
#include "settings/EnvSettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>
#include <optional>

class EnvSlots;

/// A colour scheme: the fourteen colours and the Bold and 3D options, which
/// users save, share and load. Never the database path, the row count or
/// the carried values: those belong to one machine, not to a look.
///
/// The file is UTF-8 text a person can read and a program can check:
///
///     Dravolin colour scheme 1
///     frmConfig.BackColor=#000000
///     Label3.BackColor=system:15
///     MyBold=0
///
/// The first line says what it is. Then one line "key=value" for each of
/// the fourteen colour keys and MyBold and Grid3D, the keys of env.ini, in
/// any order, each once: a colour as #RRGGBB or as system:N (the desktop's
/// colour of index N, 0 to 255), an option as 0, 1 or 2 (2 is the grey
/// state, kept as env.ini may hold it). Blanks around keys and values, empty
/// lines and lines beginning with "#" are let be; CR LF line ends too.
struct Scheme {
    std::array<OleColor::Value, EnvSettings::ColourSlotCount> colours{};
    qint16 bold = 0;
    qint16 grid3D = 0;

    bool operator==(const Scheme &) const = default;

    /// The catalogue's defaults.
    static Scheme defaults();
    /// What the settings hold.
    static Scheme of(const EnvSlots &settings);
    /// Puts the scheme into the settings, slot by slot in index order, the
    /// two options last; nothing else of theirs changes.
    void applyTo(EnvSlots &settings) const;
};

namespace SchemeFile {

/// The first line of every scheme file.
inline constexpr char Header[] = "Dravolin colour scheme 1";
/// The name every scheme file ends in.
inline constexpr char Suffix[] = ".colours";
/// Far more than a scheme of 17 lines with comments needs; a larger file is
/// no scheme.
constexpr qint64 MaxBytes = 64 * 1024;

/// Why a file is no scheme. Nothing is taken from such a file.
struct Problem {
    enum class Kind {
        NotUtf8,     ///< bytes that are not UTF-8
        NotAScheme,  ///< the first line is not Header
        NoEquals,    ///< a line that is neither "key=value", empty nor a comment
        UnknownKey,  ///< a key that is none of a scheme's (the database path, say)
        RepeatedKey, ///< a key given a second time
        BadColour,   ///< a colour that is neither #RRGGBB nor system:0..255
        BadOption,   ///< an option other than 0, 1 or 2
        Missing,     ///< the file ends before a key was given: cut short
    };
    Kind kind = Kind::NotAScheme;
    int line = 0; ///< counted from 1; Missing: the line after the last
    QString key;  ///< the line's key; Missing: the first key not given
    /// The line as it stands, up to KeptLength characters (bad bytes as U+FFFD).
    QString text;
    static constexpr int KeptLength = 200;
};

/// A scheme read from bytes, or what is wrong with them.
struct Parsed {
    Scheme scheme;
    std::optional<Problem> problem;
};
Parsed parse(QByteArrayView bytes);

/// The file's bytes for a scheme: Header, then the keys in env.ini's order,
/// LF line ends.
QByteArray toBytes(const Scheme &scheme);

/// A scheme read from a file: the file could not be read (failure), or it
/// is no scheme (problem), or it is scheme.
struct Loaded {
    Scheme scheme;
    std::optional<Failure> failure;
    std::optional<Problem> problem;
};
Loaded load(const QString &path);

/// Writes the scheme to the file, all or nothing (GuardedFile::replace).
[[nodiscard]] std::optional<Failure> save(const QString &path, const Scheme &scheme);

/// The schemes that come with the program, by the name of their file without
/// Suffix: "standard" (the catalogue's defaults), "high-contrast-light",
/// "high-contrast-dark" and "colour-safe", in that order. The same files are
/// installed in the program's data folder (dravolin/schemes).
struct BuiltIn {
    QString id;
    Scheme scheme;
};
const QList<BuiltIn> &builtIns();

/// Where the user's own schemes are kept, by the XDG base directory rules:
/// $XDG_DATA_HOME/dravolin/schemes when $XDG_DATA_HOME is absolute, else
/// $HOME/.local/share/dravolin/schemes. Empty when the home folder is not
/// known.
QString userFolder();

/// The files of the user's folder that end in Suffix, sorted by name.
QStringList userSchemes(const QString &folder);

} // namespace SchemeFile
