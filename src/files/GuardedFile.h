#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

/// A small file in a folder others may write to, read and replaced as whole
/// bytes without trusting what the folder holds: a symbolic link is followed
/// only when it belongs to the user running the program or to root (as the
/// kernel's own protection of shared folders does), only a regular file of a
/// bounded size is read (a FIFO or a device never blocks nor fills memory),
/// and a replacement keeps the link, the owner, the group and the mode of
/// the file it replaces and leaves nothing behind, whenever it is stopped.
///
/// Nothing here is worded for a user: failures are kinds plus the system's
/// own description.
namespace GuardedFile {

/// Why a file was not read or not replaced.
struct Failure {
    enum class Kind {
        NotFound,      ///< reading: there is no such file (a link to nowhere included)
        NotRegular,    ///< a FIFO, a device, a socket or a folder where a file is expected
        TooLarge,      ///< reading: larger than the bound given
        UntrustedLink, ///< a link on the way belongs to another user
        ReadOnly,      ///< replacing: the file's own mode, or the system, says it is not to be written
        System,        ///< the system refused; description says why
    };
    Kind kind = Kind::System;
    QString description; ///< the system's description; empty where there is none
};

/// What a file held when it was last read or looked at, to tell later
/// whether somebody changed it since.
struct Stamp {
    bool exists = false;  ///< there was an entry of that name (after its links)
    bool regular = false; ///< a regular file, whose size, time and hash follow
    qint64 size = -1;     ///< in bytes
    qint64 modified = 0;  ///< modification time, nanoseconds since the epoch
    QByteArray hash;      ///< a 64-bit hash of the bytes; empty for a file too large to read
    bool operator==(const Stamp &) const = default;
};

/// Reads the whole file, at most maxBytes of it. False, with failure, when
/// it is not there, not a regular file, larger than maxBytes, behind a link
/// of another user, or unreadable. stamp, when given, describes the bytes
/// read (on failure: what could be seen of the file).
bool read(const QString &path, qint64 maxBytes, QByteArray &bytes, Stamp *stamp = nullptr,
          Failure *failure = nullptr);

/// What the file holds now, read as read() reads it.
Stamp stampOf(const QString &path, qint64 maxBytes);

/// Replaces the file with the bytes, all or nothing: on any failure the file
/// keeps its old content and no other file is left in its folder. A link is
/// kept and its target replaced (made when missing); a file marked read-only
/// by its mode is refused, for root as well, and so is anything that is not
/// a regular file.
bool replace(const QString &path, QByteArrayView bytes, Failure *failure = nullptr);

} // namespace GuardedFile
