/*
 * Draws the days of one month in a grid of seven columns and six rows, and emits Click() when a
 * mouse button is released on it. paintEvent() splits the widget with geometryFor(), takes the
 * dates from monthSheet() and draws date i in dayCell(i), so both must number the cells alike, row
 * by row. Colours stay raw values until they are painted, when the widget's palette resolves them.
 */
#include "platform/MonthCalendar.h"

#include <QMouseEvent>
#include <QPainter>

MonthCalendar::MonthCalendar(QWidget *parent)
    : QWidget(parent), m_value(1996, 11, 19), m_backColor(0x8000000F), m_dayBackColor(0x80000005),
      m_gridLinesColor(0x80000010), m_dayFontColor(0x80000012), m_gridFontColor(0x80000008)
{
}

QDate MonthCalendar::value() const
{
    return m_value;
}
void MonthCalendar::setBackColor(OleColor::Value c)
{
    m_backColor = c;
    update();
}
OleColor::Value MonthCalendar::backColor() const
{
    return m_backColor;
}
void MonthCalendar::setDayBackColor(OleColor::Value c)
{
    m_dayBackColor = c;
    update();
}
OleColor::Value MonthCalendar::dayBackColor() const
{
    return m_dayBackColor;
}
void MonthCalendar::setGridLinesColor(OleColor::Value c)
{
    m_gridLinesColor = c;
    update();
}
OleColor::Value MonthCalendar::gridLinesColor() const
{
    return m_gridLinesColor;
}
void MonthCalendar::setDayFontColor(OleColor::Value c)
{
    m_dayFontColor = c;
    update();
}
OleColor::Value MonthCalendar::dayFontColor() const
{
    return m_dayFontColor;
}
void MonthCalendar::setGridFontColor(OleColor::Value c)
{
    m_gridFontColor = c;
    update();
}
OleColor::Value MonthCalendar::gridFontColor() const
{
    return m_gridFontColor;
}

QVector<QDate> MonthCalendar::monthSheet(int year, int month)
{
    QVector<QDate> sheet(42);
    QDate first(year, month, 1);
    if (!first.isValid())
        return sheet;
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so the remainder puts Sunday in column
    // 0. November 1996 starts on a Friday: day 1 goes to cell 5, day 30 to cell 34. The latest
    // start needs 6 + 31 = 37 cells, within the 42.
    int offset = first.dayOfWeek() % 7;
    for (int day = 1; day <= first.daysInMonth(); ++day)
        sheet[offset + day - 1] = QDate(year, month, day);
    return sheet;
}

QRect MonthCalendar::Geometry::dayCell(int index) const
{
    // Whole pixels only: a width of 180 gives columns of 25 and leaves 5 pixels over at the right.
    int w = days.width() / 7;
    int h = days.height() / 6;
    return QRect(days.left() + (index % 7) * w, days.top() + (index / 7) * h, w, h);
}

MonthCalendar::Geometry MonthCalendar::geometryFor(const QSize &size)
{
    Geometry g;
    int h = size.height() / 8;
    g.title = QRect(0, 0, size.width(), h);
    g.weekdays = QRect(0, h, size.width(), h);
    // The days take what the division leaves: of a height of 150, two rows of 18 and then 114.
    g.days = QRect(0, 2 * h, size.width(), size.height() - 2 * h);
    return g;
}

QSize MonthCalendar::sizeHint() const
{
    return QSize(180, 150);
}

void MonthCalendar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), OleColor::toQColor(m_backColor, palette()));
    Geometry g = geometryFor(size());
    p.fillRect(g.days, OleColor::toQColor(m_dayBackColor, palette()));
    const auto sheet = monthSheet(m_value.year(), m_value.month());
    p.setPen(OleColor::toQColor(m_gridFontColor, palette()));
    for (int i = 0; i < 42; ++i)
        if (sheet[i].isValid())
            p.drawText(g.dayCell(i), Qt::AlignCenter, QString::number(sheet[i].day()));
}

void MonthCalendar::mouseReleaseEvent(QMouseEvent *)
{
    emit Click();
}
