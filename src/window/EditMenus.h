#pragma once

#include "settings/ColourText.h"
#include "settings/SettingsModel.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

/// The right-click menus of the swatches and of the preview, as tables:
/// each item a caption, the key that does the same outside the menu, and
/// the command it runs on the settings model. Each command the user runs is
/// one step of the model's history; an item whose command can do nothing
/// now is shown disabled.
namespace EditMenus {

enum class Command {
    Undo,
    Redo,
    ColourToDefault, ///< the swatch's colour to the catalogue's default
    ColourToRead,    ///< the swatch's colour to what env.ini gave
    CopyColour,
    PasteColour,
    AllToDefault, ///< every colour and option box to the catalogue's default
    AllToRead,    ///< everything the user can change to what start-up read
};

struct Item {
    Command command;
    const char *caption; ///< source text, translated when shown
    QKeySequence key;    ///< shown beside the caption; empty for none
};

/// The items of a swatch's menu, in order; the preview's menu shows them
/// for the swatch of the part clicked.
const QList<Item> &swatchItems();
/// What the preview's menu adds after them.
const QList<Item> &previewItems();

/// The names a paste takes for the system colours and a copy writes: each
/// as the window shows it, and the short name without the words before it.
const QList<ColourText::Name> &systemColourNames();

/// Why the text on the clipboard cannot be pasted into the slot, or empty
/// when it can.
QString pasteRefusal(const SettingsModel &model, int slot);

/// Whether the command would change anything (or, for a copy, has
/// something to copy) for the slot; slot is -1 where no swatch is meant.
bool canRun(const SettingsModel &model, Command command, int slot);
/// Runs the command; false when it changed nothing.
bool run(SettingsModel &model, Command command, int slot);

/// Runs a command chosen in a menu, for a slot (-1 for none).
using Runner = std::function<void(Command command, int slot)>;

/// Appends the items to the menu, each enabled as canRun says and running
/// its command through runner, with the reason a paste cannot be done as
/// the paste item's tooltip.
void addItems(QMenu &menu, const QList<Item> &items, const SettingsModel &model, int slot,
              const Runner &runner);

} // namespace EditMenus
