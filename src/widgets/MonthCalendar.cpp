#include "widgets/MonthCalendar.h"

#include "desktop/JapaneseFont.h"
#include "widgets/Accessible.h"
#include "widgets/DevicePixels.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>

namespace {

// Design colours: a calendar in the colours of a button face with dark text,
// until the program gives it the settings' colours.
constexpr OleColor::Value buttonFace = OleColor::systemColour(OleColor::ButtonFace);
constexpr OleColor::Value buttonShadow = OleColor::systemColour(OleColor::ButtonShadow);
constexpr OleColor::Value buttonText = OleColor::systemColour(OleColor::ButtonText);

constexpr int columns = 7;

const QStringList weekdayNames = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                                  QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                                  QStringLiteral("土")};

QString monthTitle(const QDate &date)
{
    return QStringLiteral("%1年%2月").arg(date.year()).arg(date.month());
}
constexpr int weeks = 6;
constexpr int margin = 2;

const MonthCalendar *asCalendar(const QWidget *widget)
{
    return static_cast<const MonthCalendar *>(widget);
}

QFont designFont()
{
    return JapaneseFont::font(QString::fromUtf8(JapaneseFont::designFamily), 9.75);
}

// Column c of n equal parts of a span, with the rounding spread so that the
// parts meet without gaps and end exactly at the span's end.
int partStart(int start, int length, int c, int n)
{
    return start + c * length / n;
}

} // namespace

MonthCalendar::MonthCalendar(QWidget *parent)
    : QWidget(parent), m_value(1996, 11, 19), m_backColor(buttonFace), m_dayBackColor(buttonFace),
      m_gridLinesColor(buttonShadow), m_dayFontColor(buttonText), m_gridFontColor(buttonText)
{
    // Screen readers move through the dates cell by cell: each is read with
    // its weekday ("火 19"), and the weekday names head the columns.
    static const bool presented =
        (Accessible::presentTable(
             "MonthCalendar",
             {[](const QWidget *calendar) { return 1 + asCalendar(calendar)->weeksShown(); },
              [](const QWidget *) { return columns; }, [](const QWidget *) { return 1; },
              [](const QWidget *calendar, int row, int column) {
                  return asCalendar(calendar)->cellText(row, column);
              },
              [](const QWidget *calendar, int row, int column) {
                  const Geometry g = geometryFor(calendar->size());
                  const QRect day = g.dayCell((qMax(row, 1) - 1) * columns + column);
                  return row == 0 ? QRect(day.left(), g.weekdays.top(), day.width(), g.weekdays.height())
                                  : day;
              },
              [](const QWidget *calendar, int row, int column) {
                  const MonthCalendar *c = asCalendar(calendar);
                  return row > 0 && c->dateAt(row - 1, column) == c->value();
              },
              [](const QWidget *calendar, int row, int column) {
                  const MonthCalendar *c = asCalendar(calendar);
                  return row > 0 && c->dateAt(row - 1, column) == c->cursorDate();
              }},
             [](const QWidget *calendar) { return asCalendar(calendar)->visibleText(); }),
         true);
    Q_UNUSED(presented);
    setFont(designFont());
    // A click or Tab gives it the focus; the arrow keys then walk its dates.
    setFocusPolicy(Qt::StrongFocus);
    m_cursor = m_value;
}

QDate MonthCalendar::cursorDate() const
{
    return m_cursor;
}

void MonthCalendar::keyPressEvent(QKeyEvent *event)
{
    // A day either way, a week up or down, the month's ends; the keyboard
    // stays in the shown month, as its dates are all the sheet numbers.
    // Keys the calendar has no use for go on to the window.
    QDate date = m_cursor;
    switch (event->key()) {
    case Qt::Key_Left:
        date = date.addDays(-1);
        break;
    case Qt::Key_Right:
        date = date.addDays(1);
        break;
    case Qt::Key_Up:
        date = date.addDays(-columns);
        break;
    case Qt::Key_Down:
        date = date.addDays(columns);
        break;
    case Qt::Key_Home:
        date = QDate(date.year(), date.month(), 1);
        break;
    case Qt::Key_End:
        date = QDate(date.year(), date.month(), date.daysInMonth());
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
    if (date.year() == m_value.year() && date.month() == m_value.month())
        moveCursor(date);
}

void MonthCalendar::moveCursor(const QDate &date)
{
    if (date == m_cursor)
        return;
    m_cursor = date;
    update();
    if (hasFocus())
        announceCursor();
}

void MonthCalendar::announceCursor()
{
    const int index = monthSheet(m_value.year(), m_value.month()).indexOf(m_cursor);
    if (index >= 0)
        Accessible::cellFocused(this, 1 + index / columns, index % columns);
}

void MonthCalendar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    // A reader that comes in by Tab hears the date the keyboard is on after
    // the calendar itself, as in any table: Qt tells of the calendar once
    // this event is done, so the date follows from the event loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus())
                announceCursor();
        },
        Qt::QueuedConnection);
}

void MonthCalendar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

QDate MonthCalendar::value() const
{
    return m_value;
}

int MonthCalendar::weeksShown() const
{
    const QDate first(m_value.year(), m_value.month(), 1);
    return (first.dayOfWeek() % 7 + first.daysInMonth() + columns - 1) / columns;
}

QDate MonthCalendar::dateAt(int week, int column) const
{
    if (week < 0 || week >= weeks || column < 0 || column >= columns)
        return QDate();
    return monthSheet(m_value.year(), m_value.month()).at(week * columns + column);
}

QString MonthCalendar::cellText(int row, int column) const
{
    if (column < 0 || column >= columns)
        return QString();
    if (row == 0)
        return weekdayNames.at(column);
    const QDate date = dateAt(row - 1, column);
    return date.isValid() ? weekdayNames.at(column) + u' ' + QString::number(date.day()) : QString();
}

QString MonthCalendar::visibleText() const
{
    QStringList lines = {monthTitle(m_value), weekdayNames.join(u' ')};
    const QVector<QDate> sheet = monthSheet(m_value.year(), m_value.month());
    for (int week = 0; week < weeks; ++week) {
        QStringList days;
        for (int c = 0; c < columns; ++c)
            if (const QDate date = sheet.at(week * columns + c); date.isValid())
                days.append(QString::number(date.day()));
        if (!days.isEmpty())
            lines.append(days.join(u' '));
    }
    return lines.join(u'\n');
}

void MonthCalendar::setBackColor(OleColor::Value colour)
{
    m_backColor = colour;
    update();
}

OleColor::Value MonthCalendar::backColor() const
{
    return m_backColor;
}

void MonthCalendar::setDayBackColor(OleColor::Value colour)
{
    m_dayBackColor = colour;
    update();
}

OleColor::Value MonthCalendar::dayBackColor() const
{
    return m_dayBackColor;
}

void MonthCalendar::setGridLinesColor(OleColor::Value colour)
{
    m_gridLinesColor = colour;
    update();
}

OleColor::Value MonthCalendar::gridLinesColor() const
{
    return m_gridLinesColor;
}

void MonthCalendar::setDayFontColor(OleColor::Value colour)
{
    m_dayFontColor = colour;
    update();
}

OleColor::Value MonthCalendar::dayFontColor() const
{
    return m_dayFontColor;
}

void MonthCalendar::setGridFontColor(OleColor::Value colour)
{
    m_gridFontColor = colour;
    update();
}

OleColor::Value MonthCalendar::gridFontColor() const
{
    return m_gridFontColor;
}

QVector<QDate> MonthCalendar::monthSheet(int year, int month)
{
    QVector<QDate> sheet(columns * weeks);
    const QDate first(year, month, 1);
    if (!first.isValid())
        return sheet;
    // dayOfWeek() counts Monday 1 .. Sunday 7; the sheet starts on Sunday.
    const int offset = first.dayOfWeek() % 7;
    for (int day = 1; day <= first.daysInMonth(); ++day)
        sheet[offset + day - 1] = QDate(year, month, day);
    return sheet;
}

QRect MonthCalendar::Geometry::dayCell(int index) const
{
    if (index < 0 || index >= columns * weeks)
        return {};
    const int c = index % columns;
    const int r = index / columns;
    const int left = partStart(days.left(), days.width(), c, columns);
    const int right = partStart(days.left(), days.width(), c + 1, columns);
    const int top = partStart(days.top(), days.height(), r, weeks);
    const int bottom = partStart(days.top(), days.height(), r + 1, weeks);
    return QRect(left, top, right - left, bottom - top);
}

MonthCalendar::Geometry MonthCalendar::geometryFor(const QSize &size)
{
    // Eight bands of equal height: the title, the weekday names and six weeks.
    const QRect inner(margin, margin, qMax(0, size.width() - 2 * margin),
                      qMax(0, size.height() - 2 * margin));
    const int band = inner.height() / (weeks + 2);
    Geometry g;
    g.title = QRect(inner.left(), inner.top(), inner.width(), band);
    g.weekdays = QRect(inner.left(), inner.top() + band, inner.width(), band);
    g.days = QRect(inner.left(), inner.top() + 2 * band, inner.width(), inner.height() - 2 * band);
    return g;
}

QSize MonthCalendar::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int cellWidth = metrics.horizontalAdvance(QStringLiteral("00")) + 8;
    const int cellHeight = metrics.height() + 2;
    return QSize(columns * cellWidth + 2 * margin, (weeks + 2) * cellHeight + 2 * margin);
}

void MonthCalendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    const QColor back = OleColor::toQColor(m_backColor, pal);
    painter.fillRect(rect(), back);

    const Geometry g = geometryFor(size());
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;

    // The title has no colour of its own among the settings; it is drawn in
    // black or white, whichever reads on the background.
    const QString title = monthTitle(m_value);
    QFont titleFont = JapaneseFont::covering(font(), title);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(back.lightness() < 128 ? Qt::white : Qt::black);
    painter.drawText(g.title, flags, title);

    painter.setPen(OleColor::toQColor(m_dayFontColor, pal));
    for (int c = 0; c < columns; ++c) {
        const QRect column = g.dayCell(c);
        painter.setFont(JapaneseFont::covering(font(), weekdayNames.at(c)));
        painter.drawText(QRect(column.left(), g.weekdays.top(), column.width(), g.weekdays.height()), flags,
                         weekdayNames.at(c));
    }

    painter.fillRect(g.days, OleColor::toQColor(m_dayBackColor, pal));

    // Two-digit dates must stay apart even in a small calendar: the numbers
    // take a smaller size of the font when the cells are narrow for it.
    QFont numberFont = font();
    const int cellWidth = g.days.width() / columns;
    while (numberFont.pointSizeF() > 6.0 &&
           QFontMetrics(numberFont).horizontalAdvance(QStringLiteral("00")) + 4 > cellWidth)
        numberFont.setPointSizeF(numberFont.pointSizeF() - 0.25);
    painter.setFont(numberFont);

    const QVector<QDate> sheet = monthSheet(m_value.year(), m_value.month());
    const QColor numbers = OleColor::toQColor(m_gridFontColor, pal);
    for (int i = 0; i < sheet.size(); ++i) {
        if (!sheet.at(i).isValid())
            continue;
        const QRect cell = g.dayCell(i);
        painter.setPen(numbers);
        painter.drawText(cell, flags, QString::number(sheet.at(i).day()));
    }

    // Grid lines as one-pixel fills, so that they stay whole pixels at any scale:
    // a frame round the days and the lines between the cells.
    const QColor lines = OleColor::toQColor(m_gridLinesColor, pal);
    if (g.days.isEmpty())
        return;
    for (int c = 0; c <= columns; ++c) {
        const int x = qMin(partStart(g.days.left(), g.days.width(), c, columns), g.days.right());
        painter.fillRect(QRect(x, g.days.top(), 1, g.days.height()), lines);
    }
    for (int r = 0; r <= weeks; ++r) {
        const int y = qMin(partStart(g.days.top(), g.days.height(), r, weeks), g.days.bottom());
        painter.fillRect(QRect(g.days.left(), y, g.days.width(), 1), lines);
    }

    // The shown date carries a frame in the colour of the numbers, a pixel
    // inside its cell's lines; drawn last and on whole device pixels, so
    // that no grid line takes a side of it at any scale.
    for (int i = 0; i < sheet.size(); ++i)
        if (sheet.at(i).isValid() && sheet.at(i) == m_value)
            DevicePixels::fillRing(painter, QRectF(g.dayCell(i).adjusted(1, 1, -1, -1)),
                                   DevicePixels::lineWidth(painter), numbers);

    // While the calendar has the focus, the lines round the date the
    // keyboard is on are dotted in the colour of the numbers: clear of the
    // digits, which fill the cell, and of the shown date's ring inside.
    if (hasFocus())
        if (const int i = sheet.indexOf(m_cursor); i >= 0) {
            painter.setPen(QPen(numbers, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(g.dayCell(i));
        }
}

void MonthCalendar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // The keyboard goes on from the clicked date.
        const Geometry g = geometryFor(size());
        const QVector<QDate> sheet = monthSheet(m_value.year(), m_value.month());
        for (int i = 0; i < sheet.size(); ++i)
            if (sheet.at(i).isValid() && g.dayCell(i).contains(event->position().toPoint()))
                moveCursor(sheet.at(i));
        setFocus(Qt::MouseFocusReason);
    }
    event->accept();
}

void MonthCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a left press and its release on the calendar; a press dragged
    // off before the release is no click.
    const bool click =
        event->button() == Qt::LeftButton && m_pressed && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    event->accept();
    if (click)
        emit Click();
}
