#pragma once

#include "files/Failure.h"

#include <QString>

/// Failures as the user reads them, each kind worded once, by its code:
/// what kind of failure it is, in Japanese, with the words of whoever
/// refused after it in brackets. The words are never searched, since they
/// come in whatever language the system runs in.
namespace Texts {

/// A failure of the system, the files layer or a database engine: what kind
/// of failure its code says it is, with the words of whoever refused after
/// it. A failure of a code not known here is shown in those words as they
/// stand.
QString systemFailure(const Failure &failure);
/// The same for a failure to connect to a server, where a refused right
/// is about the login's settings, not about creating anything.
QString connectionFailure(const Failure &failure);
/// The same for what stopped env.ini from being read or written, which
/// says what to do with env.ini where the kind is the settings file's own.
QString settingsFileFailure(const Failure &failure);
/// Why a file (folder: the folder) that the connection would open was
/// not let near the connection, with the bound in bytes a file too large
/// went over.
QString connectionFileFailure(const Failure &failure, bool folder, qint64 bound);

/// The lead sentence with the system's words after it in brackets; the
/// sentence alone when there are none.
QString withSystemText(const QString &lead, const QString &systemText);

} // namespace Texts
