#pragma once

#include "desktop/SingleInstance.h"

#include <QString>

/// What a start says when the one-copy guard or the hand-off to the
/// running copy fails.
namespace Texts {

/// Why the running copy could not be brought forward, with the system's
/// own words after it in brackets, and what the user can do.
QString handOffFailure(const SingleInstance::HandOffError &error);

/// Why this copy cannot tell whether another one runs, with the folder
/// to look at, and that the window opens all the same.
QString guardFailure(const SingleInstance::GuardError &error);

} // namespace Texts
