#pragma once

#include "desktop/OleColor.h"

#include <QString>
#include <span>

/// The window's controls as data: one row per control, in twips, in
/// stacking order (front first) within each container. frmConfig builds
/// itself from these tables, and tests walk them. The captions here are the
/// only copy of the window's captions; they are source texts for tr() in the
/// "Layout" context, translated where a control is built.
namespace Layout {

/// The buttons, Command1(i).
enum ButtonIndex : int { SaveButton = 0, CancelButton = 1, BrowseButton = 2, CreateButton = 3 };

/// The preview's caption labels, Label2(i).
enum PreviewLabelIndex : int {
    HintLabel = 0,   ///< "右ボタン：書式設定" under the grid
    TitleLabel = 1,  ///< the title line over the grid
    DetailLabel = 2, ///< the detail pane
};

/// The caption labels named on their own, Label1(i).
enum CaptionLabelIndex : int {
    RowCountLabel = 14, ///< "行数" beside the row-count box
};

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
    const char *caption;    ///< as designed, untranslated; "&&" shows one "&"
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

/// The keyboard focus order (Tab), as "Name(index)": the option boxes, text
/// boxes and buttons in their designed order, the swatches among them in
/// reading order, then the preview's grid and calendar.
std::span<const char *const> focusOrder();

/// "Label5(12)", "Spd".
QString qualifiedName(const char *name, int index);

/// A caption as shown: "&&" is one "&"; a single "&" (an access-key mark) is dropped.
QString shownCaption(const QString &caption);

/// A row's caption in the user's language, as designed (access-key marks kept).
QString translatedCaption(const Control &row);

/// What a colour slot's swatch colours, as the user reads it on screen: the
/// captions of its frames, outermost first, then the caption of its label,
/// joined by "＞" ("スケジュール部＞見出し＞背景").
QString swatchName(int slot);

/// The caption of a colour slot's label alone ("背景"): the swatch's name
/// where its frames have been said already.
QString swatchCaption(int slot);

} // namespace Layout
