#pragma once

/// SIGTERM, SIGINT and SIGHUP (a logout or `kill`, Ctrl+C, a closed
/// terminal) end the program the way its close box does: through the event
/// loop and out of main, so that what it holds is given up on the way (the
/// running copy's lock and socket go with it). The handler itself only
/// writes the signal's number into a pipe, which the event loop watches.
///
/// A signal the program was started with ignored (nohup's SIGHUP, the SIGINT
/// of a job a shell started in the background) stays ignored. A second
/// signal of the same kind ends the program at once, as if none was caught.
namespace EndSignals {

/// From now on the three signals are caught. One that arrives before
/// quitOnSignal() waits in the pipe until then, so this may be called
/// before the application object exists (before the lock is taken).
void catchSignals();

/// Once the event loop runs, a caught signal ends every event loop running
/// (a message box's too). The application object must exist.
void quitOnSignal();

/// The signal caught so far, or 0.
int caught();

/// When a signal was caught: ends the process by that signal, with its
/// default action, so that whoever started the program (a shell, the
/// session) sees how it ended. Does nothing otherwise. Call it once
/// everything has been given up.
void endByCaughtSignal();

} // namespace EndSignals
