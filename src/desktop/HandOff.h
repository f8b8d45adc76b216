#pragma once

#include "desktop/SingleInstance.h"

#include <functional>
#include <optional>

/// What a start does about a copy that already runs: the one decision the
/// program makes before it builds anything and the window makes when it is
/// started on its own.
namespace HandOff {

enum class Outcome {
    FirstCopy, ///< no other copy runs: this one starts up
    HandedOff, ///< the running copy was brought forward: this one ends
    /// The running copy ended as this start reached for it, and this one took
    /// its place: it starts up as the first copy does, its window to come
    /// forward with the compositor's token this start was given.
    TookItsPlace,
    /// Another copy runs and could not be brought forward (error says why):
    /// this one says so and ends.
    Failed,
};

struct Decision {
    Outcome outcome = Outcome::FirstCopy;
    std::optional<SingleInstance::HandOffError> error; ///< Failed: why
};

/// Asks the guard whether another copy runs and, when one does, hands off
/// to it with the compositor's token (on Wayland the running copy may come
/// forward only with one: this start passes on the one it was given, or gets
/// one). beforeHandOff runs first, when there is a copy to hand off to.
Decision toRunningCopy(SingleInstance &instance, const std::function<void()> &beforeHandOff = {});

} // namespace HandOff
