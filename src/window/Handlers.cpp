// What the user does in the window: every handler of a control's event (the
// design's _Click, _Change and _MouseUp members), the Qt events that lead to
// them, and the wiring of the controls' signals to them. The handlers decide
// what happens; the operations they call live in Preview.cpp, Pointer.cpp,
// SettingsFile.cpp and DatabaseFile.cpp.

#include "widgets/FlexGrid.h"
#include "widgets/MonthCalendar.h"
#include "window/Controls.h"
#include "window/Layout.h"
#include "window/SaveSettings.h"
#include "window/frmConfig.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>

using namespace EnvSettings;

void frmConfig::connectHandlers()
{
    for (int i = 0; i < int(Label5.size()); ++i) {
        connect(Label5[i], &ClickableLabel::clicked, this, [this, i] { Label5_Click(i); });
        connect(Label5[i], &Swatch::menuRequested, this, [this, i](const QPoint &at) { Label5_Menu(i, at); });
        connect(Label5[i], &Swatch::copyRequested, this,
                [this, i] { RunEditCommand(EditMenus::Command::CopyColour, i); });
        connect(Label5[i], &Swatch::pasteRequested, this, [this, i] { PasteColour(i); });
    }
    // A swatch tells what start-up read once its colour is another.
    connect(&m_settings, &SettingsModel::readValuesKept, this, [this] {
        for (int i = 0; i < int(Label5.size()); ++i)
            Label5[i]->setReadColour(m_settings.readValue(SettingsModel::Value::Kind::Colour, i).colour);
    });
    // The history's keys, wherever the focus is in the window; a text box
    // being edited keeps them for its own undo (StepHistory).
    const auto historyKey = [this](QKeySequence keys, EditMenus::Command command) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                [this, command] { StepHistory(command); });
    };
    historyKey(QKeySequence(Qt::CTRL | Qt::Key_Z), EditMenus::Command::Undo);
    historyKey(QKeySequence(Qt::CTRL | Qt::Key_Y), EditMenus::Command::Redo);
    historyKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), EditMenus::Command::Redo);
    for (int i = 0; i < int(Command1.size()); ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    for (int i = 0; i < int(Label2.size()); ++i) {
        connect(Label2[i], &ClickableLabel::clicked, this, [this, i] { Label2_Click(i); });
        connect(Label2[i], &PreviewLabel::pressedByReader, this, [this, i] {
            PointAndFocus(i == Layout::DetailLabel ? PreviewPart::Detail : PreviewPart::Title);
        });
    }
    connect(Spd, &FlexGrid::Click, this, &frmConfig::Spd_Click);
    connect(Spd, &FlexGrid::MouseUp, this, &frmConfig::Spd_MouseUp);
    connect(Calender, &MonthCalendar::Click, this, &frmConfig::Calender_Click);
}

void frmConfig::Label5_Click(int index)
{
    // The colour dialog always opens at Color: it needs no flag to say so.
    CDL.Color = m_settings.colour(index);
    // While the dialog is open the preview shows the colour being chosen;
    // the slot takes it only on OK.
    CDL.setAction(CommonDialog::ShowColor, [this, index](OleColor::Value moving) {
        ApplyColourSlot(qint16(index), moving);
        Spd->Refresh();
    });
    // A new colour reaches the swatch and the preview as the model's change.
    // A cancelled dialog hands back the colour it was opened at, which the
    // model already holds and says nothing about: the preview takes it again
    // all the same, which undoes what the dialog showed on the way.
    if (!m_settings.edit(SettingsModel::Value::ofColour(index, CDL.Color))) {
        ApplyColourSlot(qint16(index), CDL.Color);
        Spd->Refresh();
    }
}

void frmConfig::Label5_Menu(int index, const QPoint &at)
{
    QMenu menu(this);
    BuildSwatchMenu(menu, index);
    menu.exec(at);
}

void frmConfig::contextMenuEvent(QContextMenuEvent *event)
{
    // Only the preview has a menu of its own here; the swatches open theirs.
    // The pointer marker stays where it is: only a left click points.
    const PreviewHit hit = previewHitAt(event->pos());
    if (!hit.onPreview) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    BuildPreviewMenu(menu, hit.swatches);
    menu.exec(event->globalPos());
}

// Run on every change of a flag in the model, whoever made it (SettingsView.cpp).
void frmConfig::Check1_Change(int index)
{
    const qint16 value = m_settings.flag(index);
    switch (index) {
    case AutoCount:
        Text1[Maxrow]->setEnabled(value != Ticked);
        break;
    case MyBold:
    case OnlyMyData:
    case Grid3D:
        ApplyFlagSlot(qint16(index), value);
        break;
    default: // NoAPI is only held and saved
        break;
    }
}

void frmConfig::Command1_Click(int index)
{
    switch (index) {
    case Layout::SaveButton:
        if (SaveSettings::save(m_settings,
                               {saveFolder(), m_saveFolderShared, m_homeUnknown, m_envStamp, m_envUnread},
                               this, Text1[DBPath]))
            End();
        break;
    case Layout::CancelButton: // nothing is written and nothing is asked
        End();
        break;
    case Layout::BrowseButton:
        BrowseDatabaseFile();
        break;
    case Layout::CreateButton: // the path is compared as it stands, blanks included
        if (!m_settings.text(DBPath).isEmpty())
            CreateDatabase::create(m_settings, this, Text1[DBPath]);
        break;
    default:
        break;
    }
}

void frmConfig::Form_Click()
{
    PointAt(PreviewPart::Window);
}

void frmConfig::Label2_Click(int index)
{
    switch (index) {
    case Layout::HintLabel:
    case Layout::TitleLabel:
        PointAt(PreviewPart::Title);
        break;
    case Layout::DetailLabel:
        PointAt(PreviewPart::Detail);
        break;
    default:
        break;
    }
}

void frmConfig::Spd_Click()
{
    // The current row is read anew for each comparison.
    if (Spd->row() == 1)
        PointAt(PreviewPart::TodayRow);
    if (Spd->row() == 2)
        PointAt(PreviewPart::OwnRow);
    if (Spd->row() == 3)
        PointAt(PreviewPart::OtherRow);
}

void frmConfig::Spd_MouseUp(int, int, int, int) {}

void frmConfig::Calender_Click()
{
    PointAt(PreviewPart::Calendar);
}

void frmConfig::mouseReleaseEvent(QMouseEvent *event)
{
    // Clicks on controls without a handler of their own (caption labels,
    // frames, the settings backdrop) reach the window too; only a click on
    // the window's own background counts.
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && rect().contains(pos) && !childAt(pos))
        Form_Click();
    QWidget::mouseReleaseEvent(event);
}

void frmConfig::closeEvent(QCloseEvent *event)
{
    // The close box ends the program like cancel: nothing is written or asked.
    event->accept();
    End();
}
