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
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using namespace EnvSettings;

void frmConfig::connectHandlers()
{
    for (int i = 0; i < int(Label5.size()); ++i)
        connect(Label5[i], &ClickableLabel::clicked, this, [this, i] { Label5_Click(i); });
    for (int i = 0; i < int(Check1.size()); ++i)
        connect(Check1[i], &OptionBox::valueChanged, this, [this, i] { Check1_Change(i); });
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
    CDL.Color = colour(index);
    CDL.setAction(CommonDialog::ShowColor);
    // A cancelled dialog hands back the colour it was opened at.
    setColour(index, CDL.Color);
    ApplyColourSlot(qint16(index), CDL.Color);
    Spd->Refresh();
}

void frmConfig::Check1_Change(int index)
{
    const qint16 value = Check1[index]->value();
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
        if (SaveSettings::save(*this,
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
        if (!Text1[DBPath]->text().isEmpty())
            CreateDatabase::create(*this, this, Text1[DBPath]);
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
