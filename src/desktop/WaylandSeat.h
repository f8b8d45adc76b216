#pragma once

#include <optional>

/// What the Wayland compositor of the session offers for input, asked before
/// the application connects to it.
namespace WaylandSeat {

/// Whether the compositor that the environment names (WAYLAND_DISPLAY in
/// XDG_RUNTIME_DIR) offers at least one input seat; empty when there is no
/// compositor to connect to.
std::optional<bool> compositorHasSeat();

/// Qt's Wayland input method reaches for the text input of the
/// compositor's first seat whenever a text box is drawn or focused, and a
/// compositor without a seat takes the program down with it. Where the
/// program will connect to such a compositor and no input method was asked
/// for, the plain compose input method is chosen instead: without a seat
/// there is no keyboard to type with either. Call before the application
/// object is made.
void chooseInputMethod();

} // namespace WaylandSeat
