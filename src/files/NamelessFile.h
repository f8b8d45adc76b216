#pragma once

#include "files/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

/// A new file in a folder that has no name until it is complete: its bytes
/// are written and made durable first, then it takes its name in one step,
/// either beside whatever has the name (publish(), for a file that must be
/// new) or over it (replace(), for a save). One that never gets its name
/// leaves nothing behind, even when the program is killed: the system keeps
/// it nameless where it can; elsewhere it has a hidden name of its own
/// ("." and a random part), which the destructor removes.
///
/// This is the one place that knows how the system makes such a file; a
/// port to another system gives this class a source file of its own.
class NamelessFile
{
public:
    NamelessFile() = default;
    ~NamelessFile();
    NamelessFile(const NamelessFile &) = delete;
    NamelessFile &operator=(const NamelessFile &) = delete;

    /// Makes the empty file in the folder.
    [[nodiscard]] std::optional<Failure> open(const QString &folder);

    /// The open file, for a caller that gives it an owner or a mode before
    /// its bytes; -1 until open() succeeded.
    int descriptor() const { return m_descriptor; }

    /// Writes all of the bytes after those written so far and makes them
    /// durable.
    [[nodiscard]] std::optional<Failure> write(QByteArrayView bytes);

    /// Gives the file the name `to`, never over an entry of that name (even
    /// one that appeared a moment ago): the call fails instead, and the file
    /// stays nameless.
    [[nodiscard]] std::optional<Failure> publish(const QString &to);

    /// Gives the file the name `to`, taking the place of the file there in
    /// one step: a reader meets the old bytes or the new ones, never a mix.
    /// `to` must be a path of the folder the file was opened in.
    [[nodiscard]] std::optional<Failure> replace(const QString &to);

private:
    int m_descriptor = -1;
    QByteArray m_temporary; // its hidden name, where the system has no nameless files
};
