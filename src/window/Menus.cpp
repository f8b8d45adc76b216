// The right-click menus of the swatches and of the preview, and the keys of
// the history: what each offers is EditMenus' table; here they are built for
// the part clicked and their commands run as the user's.

#include "widgets/Frame.h"
#include "window/Controls.h"
#include "window/EditMenus.h"
#include "window/Layout.h"
#include "window/frmConfig.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolTip>

void frmConfig::BuildSwatchMenu(QMenu &menu, int slot)
{
    EditMenus::addItems(menu, EditMenus::swatchItems(), settings(), slot, editRunner());
}

void frmConfig::BuildPreviewMenu(QMenu &menu, const QList<int> &swatches)
{
    if (swatches.size() == 1) {
        BuildSwatchMenu(menu, swatches.constFirst());
    } else if (!swatches.isEmpty()) {
        // A part several swatches colour (the calendar): one submenu each,
        // named as the swatch is, so no item has to guess which is meant.
        for (int slot : swatches)
            BuildSwatchMenu(*menu.addMenu(Layout::swatchCaption(slot)), slot);
    } else {
        // No swatch of its own: the history still answers here.
        QList<EditMenus::Item> history;
        for (const EditMenus::Item &item : EditMenus::swatchItems())
            if (item.command == EditMenus::Command::Undo || item.command == EditMenus::Command::Redo)
                history.append(item);
        EditMenus::addItems(menu, history, settings(), -1, editRunner());
    }
    menu.addSeparator();
    EditMenus::addItems(menu, EditMenus::previewItems(), settings(), -1, editRunner());
    menu.addSeparator();
    AddColourItems(menu);
}

EditMenus::Runner frmConfig::editRunner()
{
    return [this](EditMenus::Command command, int slot) { RunEditCommand(command, slot); };
}

void frmConfig::RunEditCommand(EditMenus::Command command, int slot)
{
    // What is being typed in a text box is the latest change: it is one
    // step before the history moves.
    CommitTyping();
    EditMenus::run(settings(), command, slot);
}

void frmConfig::StepHistory(EditMenus::Command command)
{
    // A text box keeps its own undo while the user is in it, whichever of
    // the keys reach the window rather than the box.
    if (auto *box = qobject_cast<QLineEdit *>(focusWidget()); box && box->isEnabled() && !box->isReadOnly()) {
        if (command == EditMenus::Command::Undo)
            box->undo();
        else
            box->redo();
        return;
    }
    RunEditCommand(command, -1);
}

void frmConfig::PasteColour(int slot)
{
    const QString why = EditMenus::pasteRefusal(settings(), slot);
    if (!why.isEmpty()) {
        // Said beside the swatch, where the user looks: never a box to close.
        Swatch *swatch = Label5[slot];
        QToolTip::showText(swatch->mapToGlobal(swatch->rect().bottomLeft()), why, swatch);
        return;
    }
    RunEditCommand(EditMenus::Command::PasteColour, slot);
}
