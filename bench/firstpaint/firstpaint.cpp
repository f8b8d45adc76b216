// Time from exec to the first painted frame of a program's first window, as
// the X server sees it, and the program's peak resident memory by then.
//
//   bench_firstpaint [--settle MS] [--timeout MS] [--leave-running] program [arguments...]
//   bench_firstpaint --until-exit program [arguments...]
//
// Run it on a display of its own (bench/startup.sh starts an Xvfb and runs it
// many times). It watches the root window for the program's top-level window
// to be mapped and for the first drawing into that window after the map; the
// X server reports both as they happen (SubstructureNotify and the DAMAGE
// extension), so nothing polls. After the settle time it reads the program's
// VmHWM, ends it and prints one line:
//
//   map_ms=<exec to map> paint_ms=<exec to first paint> vmhwm_kb=<peak RSS>
//
// --leave-running leaves the program running instead and adds pid=<its id>
// to the line: a copy that later starts hand off to.
//
// --until-exit times a program that is to end by itself, such as a second
// start that hands off: from exec to its exit, without watching the display.
//
//   exit_ms=<exec to exit> maxrss_kb=<peak RSS> status=<exit code>
//
// Exit status 0 on success, 1 when the window never painted (or the program
// did not end normally), 2 on a usage or X error.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The peak resident set of a process so far, in kB; -1 when unreadable.
long peakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Waits up to timeout for the next X event; false when none came.
bool nextEvent(Display *display, XEvent *event, double deadline)
{
    while (!XPending(display)) {
        const double left = deadline - nowMs();
        if (left <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        if (poll(&fd, 1, int(left) + 1) < 0 && errno != EINTR)
            return false;
    }
    XNextEvent(display, event);
    return true;
}

bool overlaps(const XRectangle &area, int x, int y, int width, int height)
{
    return area.x < x + width && x < area.x + area.width && area.y < y + height && y < area.y + area.height;
}

// Runs the program to its end and prints how long that took.
int timeUntilExit(char **command)
{
    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        std::fprintf(stderr, "cannot run %s: %s\n", command[0], std::strerror(errno));
        _exit(127);
    }
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::perror("wait4");
        return 2;
    }
    const double ended = nowMs();
    if (!WIFEXITED(status)) {
        std::fprintf(stderr, "%s did not end normally\n", command[0]);
        return 1;
    }
    std::printf("exit_ms=%.2f maxrss_kb=%ld status=%d\n", ended - start, usage.ru_maxrss,
                WEXITSTATUS(status));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int settleMs = 300;
    int timeoutMs = 20000;
    bool leaveRunning = false;
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "--until-exit") == 0) {
        if (first + 1 >= argc) {
            std::fprintf(stderr, "usage: %s --until-exit program [arguments...]\n", argv[0]);
            return 2;
        }
        return timeUntilExit(argv + first + 1);
    }
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
        if (std::strcmp(argv[first], "--leave-running") == 0) {
            leaveRunning = true;
            --first; // takes no value
            continue;
        }
        if (first + 1 >= argc)
            break;
        if (std::strcmp(argv[first], "--settle") == 0)
            settleMs = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "--timeout") == 0)
            timeoutMs = std::atoi(argv[first + 1]);
        else
            break;
    }
    if (first >= argc) {
        std::fprintf(stderr,
                     "usage: %s [--settle MS] [--timeout MS] [--leave-running] program [arguments...]\n",
                     argv[0]);
        return 2;
    }

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display (is DISPLAY set?)\n");
        return 2;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    // Damage on the root counts drawing into its children too; every drawing
    // is reported with its rectangle, so the window's own can be told apart.
    const Damage damage = XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False);
    // Whatever was drawn before the program started is not its doing.
    while (XPending(display)) {
        XEvent skipped;
        XNextEvent(display, &skipped);
    }

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(display));
        // A program left running must not hold the probe's output open: whoever
        // reads the line waits for its end.
        if (leaveRunning) {
            const int nowhere = open("/dev/null", O_WRONLY);
            if (nowhere >= 0)
                dup2(nowhere, STDOUT_FILENO);
        }
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "cannot run %s: %s\n", argv[first], std::strerror(errno));
        _exit(127);
    }
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }

    const double deadline = start + timeoutMs;
    Window window = None;
    int x = 0, y = 0, width = 0, height = 0;
    double mapped = -1;
    double painted = -1;
    // FIRSTPAINT_TRACE=1 lists every event on the way, to see what the program
    // did between exec and its first frame.
    const bool trace = std::getenv("FIRSTPAINT_TRACE") != nullptr;
    XEvent event;
    while (painted < 0 && nextEvent(display, &event, deadline)) {
        if (trace) {
            if (event.type == damageEvent + XDamageNotify) {
                const auto *notify = reinterpret_cast<const XDamageNotifyEvent *>(&event);
                std::fprintf(stderr, "%8.2f ms damage %d,%d %dx%d\n", nowMs() - start, notify->area.x,
                             notify->area.y, notify->area.width, notify->area.height);
            } else {
                std::fprintf(stderr, "%8.2f ms event %d on 0x%lx\n", nowMs() - start, event.type,
                             event.xany.window);
            }
        }
        if (event.type == MapNotify && window == None && !event.xmap.override_redirect) {
            window = event.xmap.window;
            mapped = nowMs();
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, window, &attributes)) {
                x = attributes.x;
                y = attributes.y;
                width = attributes.width;
                height = attributes.height;
            }
        } else if (event.type == damageEvent + XDamageNotify && window != None) {
            const auto *notify = reinterpret_cast<const XDamageNotifyEvent *>(&event);
            if (overlaps(notify->area, x, y, width, height))
                painted = nowMs();
        }
    }

    long peakKb = -1;
    if (painted >= 0) {
        usleep(useconds_t(settleMs) * 1000);
        peakKb = peakResidentKb(pid);
    }
    if (!leaveRunning || painted < 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    XDamageDestroy(display, damage);
    XCloseDisplay(display);

    if (painted < 0) {
        std::fprintf(stderr, "%s: no window painted within %d ms\n", argv[first], timeoutMs);
        return 1;
    }
    std::printf("map_ms=%.2f paint_ms=%.2f vmhwm_kb=%ld", mapped - start, painted - start, peakKb);
    if (leaveRunning)
        std::printf(" pid=%ld", long(pid));
    std::printf("\n");
    return 0;
}
