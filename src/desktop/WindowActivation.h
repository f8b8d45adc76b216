#pragma once

#include <QByteArray>

class QWindow;

/// Bringing a window forward on a Wayland compositor, which lets a window
/// take the focus only with an activation token: the compositor hands one
/// to a program it starts, or to one that asks, and the window that comes
/// forward shows it. Off Wayland there are no tokens, and both do nothing.
namespace WindowActivation {

/// A token for bringing another program's window forward: the one this
/// start was launched with (XDG_ACTIVATION_TOKEN, taken out of the
/// environment so that nothing started from here reuses it), or else a new
/// one from the compositor, asked for through a connection of its own (so
/// that a start that hands off needs no window and no application object)
/// and waited for limitMs at most: the compositor answers at once when it
/// answers at all. Empty where there is no compositor or it gives none.
QByteArray takeToken(int limitMs = 1000);

/// Shows the compositor the token for the window, which asks to be
/// activated with it. False off Wayland, for a window not shown, or where
/// the compositor offers no activation.
bool activate(QWindow *window, const QByteArray &token);

} // namespace WindowActivation
