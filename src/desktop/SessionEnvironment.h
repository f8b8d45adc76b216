#pragma once

/// A start outside the user's own login session (through sudo or su, from a
/// script or a cron job with a display) lacks what the session provides:
/// the runtime folder ($XDG_RUNTIME_DIR) and the session bus.
namespace SessionEnvironment {

/// To be called first, before anything looks for either.
///
/// Where the environment names no runtime folder of this user's own, the
/// program's own private folder (InstanceLock::ownFolder()) stands in for
/// it: what Qt looks for there it looks for in a folder of this program's,
/// and it neither makes one under /tmp that every program of the user
/// shares nor says so in English.
///
/// Where no session bus is to be found (none named, none in the runtime
/// folder), none is started for the program: the one the system would start
/// through the X display outlives the program, and serves nobody, as no
/// screen reader listens there.
void fillGaps();

} // namespace SessionEnvironment
