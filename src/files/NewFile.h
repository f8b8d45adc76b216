#pragma once

#include <QByteArrayView>
#include <QString>

/// Making a new file appear whole or not at all: it is built under a
/// temporary name of its own beside its path, then given its name in one
/// step that never replaces an entry already there.
///
/// The steps report failure by returning the system's description of it;
/// none of them throws.
namespace NewFile {

/// Whether the path names an entry of any kind: a file, a folder, or a
/// symbolic link, even one that points nowhere (a file made at a dangling
/// link would be made wherever it points).
bool entryExists(const QString &path);

/// An empty file made by this call, of a name nobody else has, in the folder;
/// or, when the folder refuses it, the system's description.
struct Temporary {
    QString path;  ///< empty on failure
    QString error; ///< the system's description, on failure
};
[[nodiscard]] Temporary createTemporary(const QString &folder);

/// Gives the file `from` the name `to` and makes the folder's new entry
/// durable. An entry that has the name `to` (even one that appeared a moment
/// ago) is never replaced: the call fails instead and `from` keeps its name.
/// Returns the system's description of the failure, or an empty text.
[[nodiscard]] QString publish(const QString &from, const QString &to);

/// The system's description of "an entry of that name exists".
QString alreadyExists();

/// A new file in a folder that has no name until it is complete: its bytes
/// are written and made durable first, then it gets its name in one step
/// that never replaces an entry (as publish()). One that never gets its name
/// leaves nothing behind, even when the program is killed: the system keeps
/// it nameless where it can, elsewhere it has a temporary name
/// (createTemporary()) that the destructor removes.
class Unnamed
{
public:
    /// Makes the file in the folder; error() says why when it cannot.
    explicit Unnamed(const QString &folder);
    ~Unnamed();
    Unnamed(const Unnamed &) = delete;
    Unnamed &operator=(const Unnamed &) = delete;

    /// Empty once the file is made; else the system's description.
    QString error() const { return m_error; }

    /// Writes all of the bytes and makes them durable. Returns the system's
    /// description of the failure, or an empty text.
    [[nodiscard]] QString write(QByteArrayView bytes);

    /// Gives the file the name `to`, never over an entry of that name.
    /// Returns the system's description of the failure, or an empty text.
    [[nodiscard]] QString publish(const QString &to);

private:
    int m_descriptor = -1; // the nameless file, where the system has them
    QString m_temporary;   // else its temporary name, until published
    QString m_error;
};

} // namespace NewFile
