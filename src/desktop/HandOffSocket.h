#pragma once

#include "desktop/SingleInstance.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QSocketNotifier;

/// The half of the single-instance guard that carries the hand-off: a local
/// socket in the folder the lock chose, the fixed conversation over it, and
/// the check that only a process of this user takes part. The running copy
/// never waits on a peer on its own thread; a later start waits on its
/// socket against one deadline.
namespace HandOffSocket {

/// The bytes a later start sends, with the compositor's activation token
/// when it has one (a token that could not travel as one word is left out),
/// and the bytes the running copy answers once its window has been brought
/// forward.
QByteArray message(const QByteArray &activationToken = QByteArray());
QByteArray acknowledgement();
/// The activation token of a whole hand-off line (empty for a line without
/// one); nothing for a line that is not a hand-off.
std::optional<QByteArray> tokenOf(const QByteArray &line);

/// Where the running copy listens.
struct Address {
    QString name;          ///< a path; a bare name where abstract
    bool abstract = false; ///< a name in Linux's abstract namespace
};

/// The socket named base in folder: a path beside the lock, or a name in
/// Linux's abstract namespace where the path would be too long for a socket.
Address address(const QString &folder, const QString &base);

/// Sends the hand-off to whoever listens at the address and waits until it
/// has been processed, waitLimitMs in all, with the compositor's activation
/// token when one is given. Fails with the kind of failure and the system's
/// code. While nobody listens there, copyEnded, when given, is asked
/// whether the running copy has ended; once it says so the hand-off fails
/// at once with NoRunningCopy.
[[nodiscard]] std::optional<SingleInstance::HandOffError>
handOff(const Address &address, int waitLimitMs, const QByteArray &activationToken = QByteArray(),
        const std::function<bool()> &copyEnded = {});

} // namespace HandOffSocket

/// The running copy's end: listens at the address and calls back for each
/// later start that has said its piece, with the activation token it sent,
/// then answers it.
class HandOffListener : public QObject
{
public:
    HandOffListener(const HandOffSocket::Address &address, std::function<void(const QByteArray &)> handedOff,
                    QObject *parent = nullptr);
    /// Stops listening; the socket's path goes with it.
    ~HandOffListener() override;

    /// Starts listening. Fails with the system's code when the socket cannot
    /// be set up: EADDRINUSE when its name is taken (an abstract name by
    /// another user's process, a path by something that is no socket).
    [[nodiscard]] std::optional<::Failure> listen();
    bool isListening() const { return m_fd != -1; }
    /// How long a peer that connects from now on is given to send its message.
    void setWaitLimit(int milliseconds) { m_waitLimitMs = milliseconds; }

private:
    class Peer;
    void watch();
    void acceptConnections();
    void read(Peer *peer);
    void drop(Peer *peer);

    HandOffSocket::Address m_address;
    int m_waitLimitMs = 0;
    std::function<void(const QByteArray &)> m_handedOff;
    int m_fd = -1; ///< the listening socket
    QSocketNotifier *m_accepting = nullptr;
    QList<Peer *> m_peers; ///< in the order they connected
};
