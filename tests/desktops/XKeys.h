#pragma once

// The keyboard the way the user's hand gives it, through the X server's
// input (XTest), and what a window shows, read back from the server. Xlib
// stays inside XKeys.cpp; its macros clash with Qt's.

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

/// Presses and releases each key in turn, by its X key name ("y", "space",
/// "Return"; "Shift+asciitilde" with Shift held). False when the display, the
/// XTest extension or a key is not there.
bool typeKeys(const QString &display, const QStringList &keys);

/// The part of the window (its own coordinates) as the server shows it; a
/// null image when it cannot be read.
QImage grabWindow(const QString &display, unsigned long window, const QRect &part);

/// Gives the window the keyboard, as a window manager does for the window
/// the user clicks.
bool focusWindow(const QString &display, unsigned long window);
