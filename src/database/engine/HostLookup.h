#pragma once

#include "database/engine/ServerAttempt.h"

#include <QByteArray>
#include <QList>

/// The addresses of a connection's host names, looked up before libpq is
/// let near them: libpq looks each name up in turn, inside calls that no
/// bound or cancel reaches, and a list of names that do not resolve would
/// hold the create for as long as the system's resolver takes for each.
/// Here all are looked up at once, and the wait for them is the attempt's.
namespace Jet::HostLookup {

/// The numeric addresses of one name, in the order the system gives them;
/// none, with the system's words, when it has none.
struct Addresses {
    QList<QByteArray> numeric;
    QByteArray failure; ///< the resolver's words when there is no address
};

/// The addresses of each name, in the order of the names, on threads of
/// their own (a few at a time): a lookup the attempt stops waiting for goes
/// on there until the system answers, and its answer is thrown away.
///
/// Throws Error: Cancelled; CannotConnect with SQLSTATE 08T02 when the
/// attempt's time is up.
QList<Addresses> resolve(const QList<QByteArray> &names, const ServerAttempt &attempt);

} // namespace Jet::HostLookup
