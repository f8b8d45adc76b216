#pragma once

#include "files/Failure.h"

#include <QObject>
#include <QString>
#include <optional>

/// One running copy per user and program folder: the first start holds a
/// lock and listens for a hand-off; a later start hands off to it and ends.
///
/// The lock file and the local socket live in the user's private runtime
/// directory under a name derived from the user and the key, so that two
/// users, or two installations in different folders, never meet; where that
/// directory is missing or not private, in a private folder of the program's
/// own under the user's cache folder. The lock is the system's lock on the
/// open file, which ends with the process that holds it, so whatever a lock
/// file says (nothing, garbage, another host) never keeps a start waiting.
/// The running copy accepts connections only from processes of its own user,
/// and nothing but the hand-off message; it never waits on a peer on its own
/// thread.
///
/// The lock and the choice of folder are InstanceLock's, the socket and its
/// conversation HandOffSocket's; this class ties the two to one key.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// key: what makes two starts "the same program" (the program folder).
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// True when another copy already runs. When none does, this copy
    /// becomes the running one: it takes the lock and starts listening.
    /// A lock left behind by a copy that no longer runs is taken over at once.
    /// Asked again, it gives the same answer without looking again. False
    /// too when the lock cannot be taken at all: guardError() says why.
    /// It may be asked before the application object exists: hand-offs are
    /// then taken in once the event loop first runs, and a later start
    /// waits for its answer meanwhile.
    bool anotherCopyRuns();

    /// What keeps this copy from knowing whether another one runs.
    enum class GuardFailure {
        None,
        NoPrivateFolder, ///< no folder that only this user can enter (folder: the last one tried)
        LockNotMade,     ///< the lock file cannot be made or locked in the folder
        NotListening,    ///< this copy runs guarded, but later starts cannot reach it (folder:
                         ///< the socket's name; its name is taken, or something else is in its place)
    };
    struct GuardError {
        GuardFailure failure = GuardFailure::None;
        QString folder;                 ///< the folder to look at
        std::optional<::Failure> cause; ///< the system's code and words, when it gave any
    };

    /// None once anotherCopyRuns() has answered with the lock taken (or held
    /// by another copy) and the socket listening; otherwise this copy runs
    /// unguarded, or unreachable by later starts (NotListening), and the
    /// user is to be told.
    GuardError guardError() const;

    /// What kept a hand-off from getting through.
    enum class Failure {
        None,
        NoRunningCopy,    ///< anotherCopyRuns() did not find one
        NotConnected,     ///< the running copy's socket could not be reached, or is not this user's
        NotSent,          ///< the message could not be sent
        NoAnswer,         ///< the running copy did not answer in time
        UnexpectedAnswer, ///< it answered something other than the acknowledgement
        InTheWay,         ///< where the socket goes there is something else (a folder, a file)
        AnotherUsers,     ///< the socket's name is taken by a process of another user
    };
    struct HandOffError {
        Failure failure = Failure::None;
        std::optional<::Failure> cause; ///< the system's code and words, when it gave any
        QString socket;                 ///< InTheWay, AnotherUsers: the socket's path or name
    };

    /// Sends the hand-off ("% R") to the running copy, with the compositor's
    /// activation token when one is given, and waits until it has been
    /// processed. Fails with the kind of failure and the system's code when
    /// the running copy cannot be reached. Fails with NoRunningCopy when the
    /// running copy has ended since anotherCopyRuns() asked: this copy has
    /// then taken the lock and listens, and anotherCopyRuns() says false.
    [[nodiscard]] std::optional<HandOffError> handOff(const QByteArray &activationToken = QByteArray());

    /// How long handOff() waits for the running copy in all (connecting,
    /// sending, the answer), and how long the running copy gives a peer to
    /// send its message. Five seconds unless set.
    void setWaitLimit(int milliseconds);
    int waitLimit() const;

    /// The lock file that tells whether a copy runs; empty when no private
    /// folder could be had (guardError() says which).
    QString lockFilePath() const;

    /// The local socket the running copy listens on (a path, or a name in
    /// Linux's abstract namespace where the path would be too long for a
    /// socket); empty like lockFilePath().
    QString serverName() const;
    bool usesAbstractName() const;

    /// True while this copy is the running one and listens for hand-offs.
    bool isListening() const;

    /// The bytes a later start sends (with the activation token, when given),
    /// and the bytes the running copy answers once its window has been
    /// brought forward.
    static QByteArray handOffMessage(const QByteArray &activationToken = QByteArray());
    static QByteArray acknowledgement();

signals:
    /// A later start handed off: bring the window forward (restore and
    /// activate it), with the compositor's activation token the later start
    /// sent (empty when it had none).
    void activationRequested(const QByteArray &activationToken);

private:
    struct Private;
    Private *d;
};
