#pragma once

#include "platform/OleColor.h"

#include <QString>
#include <span>

/// The window's controls as data: one row per control, in twips, in
/// stacking order (front first) within each container. frmConfig builds
/// itself from these tables, and tests walk them.
namespace Layout {

enum class Kind {
    Frame,
    Label,
    Swatch,
    PreviewLabel,
    OptionBox,
    TextBox,
    Button,
    Line,
    Grid,
    Calendar,
    Marker
};

enum Option : unsigned {
    None = 0,
    Transparent = 1u << 0, ///< no background of its own
    Centred = 1u << 1,     ///< caption centred (labels)
    TopCentred = 1u << 2,  ///< caption centred at the top (the settings backdrop)
    SizedToCaption = 1u << 3,
    BoxRight = 1u << 4, ///< check box to the right of its caption
    Disabled = 1u << 5,
    WordWrap = 1u << 6,
};

struct Control {
    const char *name; ///< array or control name: "Label5", "Spd"
    int index;        ///< index in the array, -1 for single controls
    Kind kind;
    const char *container; ///< "frmConfig" or the frame array "Frame1"
    int containerIndex;    ///< index of the containing frame, -1 for the window
    int left, top, width, height;
    const char *caption;    ///< as designed; "&&" shows one "&"
    int slot;               ///< swatch, option box, text box: the slot it holds; -1 otherwise
    OleColor::Value colour; ///< preview labels: text colour; marker: background
    OleColor::Value back;   ///< preview labels: background
    unsigned options;
    int maxLength; ///< text boxes; 0 for no limit
};

/// Inner area of the window.
constexpr int innerWidth = 8130;
constexpr int innerHeight = 4035;
constexpr OleColor::Value windowBackColour = 0x00000000;

/// All controls: the window's own children first, then each frame's.
std::span<const Control> controls();

/// The keyboard focus order (Tab), as "Name(index)".
std::span<const char *const> focusOrder();

/// "Label5(12)", "Spd".
QString qualifiedName(const char *name, int index);

/// A caption as shown: "&&" is one "&"; a single "&" (an access-key mark) is dropped.
QString shownCaption(const char *caption);

} // namespace Layout
