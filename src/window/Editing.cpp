#include "platform/FlexGrid.h"
#include "platform/MonthCalendar.h"
#include "platform/Twips.h"
#include "window/Controls.h"
#include "window/frmConfig.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>

namespace {

using namespace EnvSettings;

// Where the marker goes for each element of the preview: just right of the
// swatch that governs it, level with it (window twips).
struct PointerTarget {
    int left;
    int top;
    int swatch; ///< the governing colour slot; -1 for the calendar group
};

constexpr PointerTarget windowTarget{4660, 1140, FormBackColor};
constexpr PointerTarget titleTarget{6180, 1140, TitleForeColor};
constexpr PointerTarget detailTarget{7800, 1140, DetailBackColor};
constexpr PointerTarget calendarTarget{4950, 3045, -1};
// By the grid's current row 1, 2, 3.
constexpr PointerTarget gridTargets[] = {
    {4660, 1880, CurBackColor},
    {6700, 1880, MyDataText},
    {5040, 2385, OtherUserText},
};

QString swatchName(int slot)
{
    const ColourSlot &entry = colourSlots[slot];
    return QStringLiteral("%1 › %2").arg(QString::fromUtf8(entry.group), QString::fromUtf8(entry.label));
}

QString pointerHint(const PointerTarget &target)
{
    const QString swatch = target.swatch < 0 ? QStringLiteral("カレンダー部") : swatchName(target.swatch);
    return QStringLiteral("クリックで設定箇所を表示: %1").arg(swatch);
}

} // namespace

void frmConfig::DescribePointerTargets()
{
    Label2[0]->setToolTip(pointerHint(titleTarget));
    Label2[1]->setToolTip(pointerHint(titleTarget));
    Label2[2]->setToolTip(pointerHint(detailTarget));
    Calender->setToolTip(pointerHint(calendarTarget));
    Calender->setCursor(Qt::PointingHandCursor);
    Spd->viewport()->setCursor(Qt::PointingHandCursor);
    // The grid's hint depends on the row under the mouse.
    Spd->viewport()->installEventFilter(this);
}

bool frmConfig::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Spd->viewport() && event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = Spd->cellAt(help->pos()).y();
        if (row >= 1 && row <= 3)
            QToolTip::showText(help->globalPos(), pointerHint(gridTargets[row - 1]), Spd->viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmConfig::Label5_Click(int index)
{
    CDL.Flags = 1;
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

void frmConfig::PointMarker(int left, int top)
{
    Frame2->move(Twips::toPixels(QPoint(left, top)));
}

void frmConfig::Form_Click()
{
    PointMarker(windowTarget.left, windowTarget.top);
}

void frmConfig::Label2_Click(int index)
{
    switch (index) {
    case 0:
    case 1:
        PointMarker(titleTarget.left, titleTarget.top);
        break;
    case 2:
        PointMarker(detailTarget.left, detailTarget.top);
        break;
    default:
        break;
    }
}

void frmConfig::Spd_Click()
{
    // The current row is read anew for each comparison.
    for (int row = 1; row <= 3; ++row) {
        if (Spd->row() == row) {
            const PointerTarget &target = gridTargets[row - 1];
            PointMarker(target.left, target.top);
        }
    }
}

void frmConfig::Spd_MouseUp(int, int, int, int) {}

void frmConfig::Calender_Click()
{
    PointMarker(calendarTarget.left, calendarTarget.top);
}

bool frmConfig::event(QEvent *event)
{
    // The window's own background points at swatch 0; say so where no
    // control lies over it.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (!childAt(help->pos())) {
            const ColourSlot &slot = colourSlots[windowTarget.swatch];
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("背景色: %1 › %2")
                                   .arg(QString::fromUtf8(slot.group), QString::fromUtf8(slot.label)),
                               this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}
