#pragma once

#include "desktop/SingleInstance.h"

#include <QString>
#include <optional>

/// The half of the single-instance guard that decides who runs: the folder
/// where one user's copies meet, and the lock in it. The system's lock on an
/// open file ends with the process that holds it, however that ends, so the
/// file's content never decides anything; it only says who holds the lock,
/// for whoever looks. The hand-off itself goes through HandOffSocket.
class InstanceLock
{
public:
    /// Where the lock and the socket live.
    struct Place {
        QString folder;           ///< empty when there is none (error says why)
        bool mayBeShared = false; ///< other machines may reach it too: names must tell hosts apart
        SingleInstance::GuardError error;
    };

    /// A folder only this user can enter: the user's runtime folder when it
    /// is private, or else one of the program's own in the user's cache folder.
    static Place choosePlace();

    /// A directory itself (not a link to one), owned by this user, closed to
    /// group and others.
    static bool isPrivateFolder(const QString &folder);

    /// The program's own folder in the user's cache folder, and making it,
    /// and the cache folder, for this user alone where missing. Fails when
    /// it cannot be made; a folder of that name that is not private is not
    /// made private.
    static QString ownFolder();
    [[nodiscard]] static std::optional<Failure> makeOwnFolder();

    /// Who this user is, as the names of the lock and the socket tell users apart.
    static QString userIdentity();

    enum class Outcome {
        Taken,  ///< this process holds the lock now
        Busy,   ///< another process holds it
        Failed, ///< it cannot be had (cause: the system's code)
    };

    explicit InstanceLock(const QString &path) : m_path(path) {}
    /// Gives the lock up, the file's name first (see take()).
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    /// Takes the lock without waiting and writes who holds it into the file.
    Outcome take(std::optional<Failure> *cause);

private:
    QString m_path;
    int m_fd = -1; ///< the open lock file, while the lock is held
};
