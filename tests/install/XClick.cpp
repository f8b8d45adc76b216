/*
 * Opens its own connection to the display, turns the window's point into root coordinates, which
 * the faked pointer motion needs, and sends move, press and release in that order.
 */
#include "XClick.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

bool clickInWindow(const QString &displayName, unsigned long window, int x, int y)
{
    Display *display = XOpenDisplay(displayName.toLatin1().constData());
    if (!display)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    bool done = false;
    if (XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        if (XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                                  &child)) {
            XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
            XTestFakeButtonEvent(display, Button1, True, CurrentTime);
            XTestFakeButtonEvent(display, Button1, False, CurrentTime);
            // Flushes the queued requests and waits until the server has processed them; true
            // means the server took the click, not that the program has reacted.
            XSync(display, False);
            done = true;
        }
    }
    XCloseDisplay(display);
    return done;
}
