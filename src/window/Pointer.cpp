// The pointer marker: where it goes for each part of the preview, and the
// hints that tell the user which swatch a part of the preview shows.

#include "desktop/Twips.h"
#include "widgets/Accessible.h"
#include "widgets/FlexGrid.h"
#include "widgets/Frame.h"
#include "widgets/MonthCalendar.h"
#include "window/Controls.h"
#include "window/Layout.h"
#include "window/Texts.h"
#include "window/frmConfig.h"

#include <QEvent>
#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>

namespace {

using namespace EnvSettings;

// Where the marker goes for each part of the preview: just right of the
// swatch that governs it, level with it (window twips).
struct PointerTarget {
    int left;
    int top;
    int swatch; ///< the governing colour slot; -1 for the calendar group
};

PointerTarget targetOf(frmConfig::PreviewPart part)
{
    using Part = frmConfig::PreviewPart;
    switch (part) {
    case Part::Window:
        return {4660, 1140, FormBackColor};
    case Part::Title:
        return {6180, 1140, TitleForeColor};
    case Part::Detail:
        return {7800, 1140, DetailBackColor};
    case Part::Calendar:
        return {4950, 3045, -1};
    case Part::TodayRow:
        return {4660, 1880, CurBackColor};
    case Part::OwnRow:
        return {6700, 1880, MyDataText};
    case Part::OtherRow:
        return {5040, 2385, OtherUserText};
    }
    Q_UNREACHABLE();
}

// The sample rows 1, 2, 3 of the grid.
constexpr frmConfig::PreviewPart gridRowParts[] = {
    frmConfig::PreviewPart::TodayRow,
    frmConfig::PreviewPart::OwnRow,
    frmConfig::PreviewPart::OtherRow,
};

} // namespace

void frmConfig::PointMarker(int left, int top)
{
    Frame2->move(Twips::toPixels(QPoint(left, top)));
}

void frmConfig::PointAt(PreviewPart part)
{
    const PointerTarget target = targetOf(part);
    PointMarker(target.left, target.top);
}

QString frmConfig::pointerHint(PreviewPart part) const
{
    const int swatch = targetOf(part).swatch;
    // The calendar's colours are a group of their own: the hint names the frame.
    const QString name = swatch < 0 ? Frame1[2]->caption() : Layout::swatchName(swatch);
    return tr("クリックで設定箇所を表示：%1").arg(name);
}

frmConfig::PreviewHit frmConfig::previewHitAt(const QPoint &pos) const
{
    QWidget *child = childAt(pos);
    // The window's own background, between the preview's parts.
    if (!child)
        return {true, {targetOf(PreviewPart::Window).swatch}};
    if (child == Spd || Spd->isAncestorOf(child)) {
        const int row = Spd->cellAt(Spd->viewport()->mapFrom(this, pos)).y();
        // The heading and the empty rows point nowhere: no swatch of their own.
        if (row >= 1 && row <= 3)
            return {true, {targetOf(gridRowParts[row - 1]).swatch}};
        return {true, {}};
    }
    if (child == Calender || Calender->isAncestorOf(child))
        return {true, {CalendarDayFont, CalendarGridFont, CalendarGridLines}};
    if (child == Label2[Layout::DetailLabel])
        return {true, {targetOf(PreviewPart::Detail).swatch}};
    if (child == Label2[Layout::HintLabel] || child == Label2[Layout::TitleLabel])
        return {true, {targetOf(PreviewPart::Title).swatch}};
    return {};
}

void frmConfig::PointAndFocus(PreviewPart part)
{
    PointAt(part);
    // The calendar's group has three swatches: the reader lands on the first.
    const int swatch = targetOf(part).swatch;
    Label5.at(swatch < 0 ? CalendarGridLines : swatch)->setFocus(Qt::OtherFocusReason);
}

namespace {

// What a grid cell looks like, for a reader: the row colours the settings
// give it, and bold where it is.
QString gridCellWords(const QWidget *widget, int row, int col)
{
    const auto *grid = static_cast<const FlexGrid *>(widget);
    QString words = frmConfig::tr("文字 %1、背景 %2")
                        .arg(Texts::colourName(grid->cellForeground(row, col)),
                             Texts::colourName(grid->cellBackground(row, col)));
    if (grid->cellBold(row, col))
        words += frmConfig::tr("、太字");
    return words;
}

// The calendar frames the date it shows: the main window's today.
QString calendarCellWords(const QWidget *widget, int row, int col)
{
    const auto *calendar = static_cast<const MonthCalendar *>(widget);
    return row > 0 && calendar->dateAt(row - 1, col) == calendar->value() ? frmConfig::tr("今日") : QString();
}

} // namespace

void frmConfig::DescribePointerTargets()
{
    static const bool described = (Accessible::describeCells("FlexGrid", gridCellWords),
                                   Accessible::describeCells("MonthCalendar", calendarCellWords), true);
    Q_UNUSED(described);
    // A reader hears each label as governed by the swatch its click points
    // at, rather than as loose text that would describe the window.
    Label2[Layout::HintLabel]->setGovernedBy(Label5[targetOf(PreviewPart::Title).swatch]);
    Label2[Layout::TitleLabel]->setGovernedBy(Label5[targetOf(PreviewPart::Title).swatch]);
    Label2[Layout::DetailLabel]->setGovernedBy(Label5[targetOf(PreviewPart::Detail).swatch]);
    Label2[Layout::HintLabel]->setToolTip(pointerHint(PreviewPart::Title));
    Label2[Layout::TitleLabel]->setToolTip(pointerHint(PreviewPart::Title));
    Label2[Layout::DetailLabel]->setToolTip(pointerHint(PreviewPart::Detail));
    Calender->setToolTip(pointerHint(PreviewPart::Calendar));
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
            QToolTip::showText(help->globalPos(), pointerHint(gridRowParts[row - 1]), Spd->viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool frmConfig::event(QEvent *event)
{
    // When the window comes back (a dialog closed, a second start handed
    // over), Qt tells readers of the focused control before the window is
    // active again, and readers drop what comes before the window: tell
    // them once more when it is.
    if (event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] {
            if (QWidget *focused = focusWidget(); focused && isActiveWindow()) {
                QAccessibleEvent focus(focused, QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            }
        });
    // The window's own background points at swatch 0; say so where no
    // control lies over it.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (!childAt(help->pos()))
            QToolTip::showText(help->globalPos(), tr("背景色：%1").arg(Layout::swatchName(FormBackColor)),
                               this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
