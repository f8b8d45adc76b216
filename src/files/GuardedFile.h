#pragma once

#include "files/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <optional>

/// A small file in a folder others may write to, read and replaced as whole
/// bytes without trusting what the folder holds: a symbolic link is followed
/// only when it belongs to the user running the program or to root (as the
/// kernel's own protection of shared folders does), only a regular file of a
/// bounded size is read (a FIFO or a device never blocks nor fills memory),
/// and a replacement keeps the link, the owner, the group and the mode of
/// the file it replaces and leaves nothing behind, whenever it is stopped.
///
/// Nothing here is worded for a user: a failure is the system's errno, or
/// a refusal of our own (Failure::Refusal) where the system would have let
/// the program go on.
namespace GuardedFile {

/// What a file held when it was last read or looked at, to tell later
/// whether somebody changed it since.
struct Stamp {
    bool exists = false;  ///< there was an entry of that name (after its links)
    bool regular = false; ///< a regular file, whose size and time follow
    qint64 size = -1;     ///< in bytes
    qint64 modified = 0;  ///< modification time, nanoseconds since the epoch
    bool read = false;    ///< its bytes were read (not for a file too large to read)
    QByteArray content;   ///< the bytes read, when read
    bool operator==(const Stamp &) const = default;
    /// True when both describe the same bytes: a new time alone (a touch,
    /// a copy that kept the content) is no change. Where the bytes were not
    /// read, the time has to agree as well.
    bool sameContent(const Stamp &other) const;
};

/// Reads the whole file, at most maxBytes of it. Fails when it is not there
/// (ENOENT, or ENOTDIR for a path through a file), is no regular file (a
/// folder: EISDIR; else NotRegular), is larger than maxBytes (TooLarge), is
/// behind a link of another user (UntrustedLink), or cannot be read. stamp,
/// when given, describes the bytes read (on failure: what could be seen of
/// the file).
[[nodiscard]] std::optional<Failure> read(const QString &path, qint64 maxBytes, QByteArray &bytes,
                                          Stamp *stamp = nullptr);

/// Whether another program (a library that opens the file by its name) can
/// open the file and read it to its end without waiting for ever or
/// reading without end: fails when the entry is there but is no regular
/// file (a folder: EISDIR; a FIFO, a device or a socket: NotRegular), or, with
/// folder true, when it is no folder (ENOTDIR, NotRegular for a FIFO or a
/// device), or when a file is larger than maxBytes (TooLarge). The file is
/// looked at before it is opened, and opened without blocking, never read.
/// A path that is not there, or that cannot be opened, passes: whoever
/// opens it meets that and says so.
[[nodiscard]] std::optional<Failure> checkForOpen(const QString &path, qint64 maxBytes, bool folder = false);

/// What the file holds now, read as read() reads it.
Stamp stampOf(const QString &path, qint64 maxBytes);

/// Replaces the file with the bytes, all or nothing: a nameless file, then a
/// rename over the old one (NamelessFile). On any failure the file keeps its
/// old content and no other file is left in its folder. A link is kept and
/// its target replaced (made when missing); a file marked read-only by its
/// mode is refused (ReadOnly), for root as well, and so is anything that is
/// not a regular file.
[[nodiscard]] std::optional<Failure> replace(const QString &path, QByteArrayView bytes);

} // namespace GuardedFile
