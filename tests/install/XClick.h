#pragma once

// A mouse click the way the user's hand gives it: through the X server's
// input (XTest), so that the program cannot tell it from a real one. Xlib
// stays inside XClick.cpp; its macros clash with Qt's.

#include <QString>

/// Clicks the left button at (x, y) in the window's own coordinates.
/// False when the display or the XTest extension is not there.
bool clickInWindow(const QString &display, unsigned long window, int x, int y);
