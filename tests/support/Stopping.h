#pragma once

// Children that a test stops (SIGSTOP), to stand for a copy of the program
// that has stopped answering, start as process groups of their own, the way
// a shell starts a job.
//
// When a process group loses its last tie to its session while one of its
// processes is stopped, the kernel sends every process of the group SIGHUP,
// then SIGCONT. The suite's group loses that tie whenever the shell that
// started it in the background (`ctest ... &`) returns, at a moment no test
// chooses. A stopped child left in that group would end of the SIGHUP, and
// its test would find a copy ended that nothing in the program ended, and
// the later start told at once that it hung up. In a group of its own, the
// child is tied to the session through the test that started it, for as
// long as that test runs; should the test end without ending it, the same
// rule ends the stopped child with it.
//
// Children nobody stops stay in the test's group, so that an interrupt at
// the terminal (Ctrl+C) reaches them with the test.

/// Whether the test is going to stop the child it starts.
enum class Stopping {
    No,
    Yes, ///< the child leads a process group of its own: setpgid(0, 0) before it runs
};
