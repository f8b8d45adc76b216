#pragma once

#include "desktop/OleColor.h"

#include <QDate>
#include <QVector>
#include <QWidget>

/// The month calendar of the preview: title, weekday names and the dates of
/// one month in a painted grid, with its colour members.
class MonthCalendar : public QWidget
{
    Q_OBJECT

public:
    explicit MonthCalendar(QWidget *parent = nullptr);

    /// The date shown (its month is painted); the program never changes it.
    QDate value() const;
    /// The month's title, the weekday names and the dates of each week, one
    /// line each: what the calendar shows, as screen readers read it.
    QString visibleText() const;
    /// The weeks of the shown month that hold a date: the rows of the sheet
    /// that are painted with numbers.
    int weeksShown() const;
    /// The date in a week (0..5) and column (Sunday 0) of the sheet; invalid
    /// where the day belongs to a neighbouring month.
    QDate dateAt(int week, int column) const;
    /// A cell as screen readers read it: row 0 the weekday names, then each
    /// date with its weekday ("火 19"); empty where no date is shown.
    QString cellText(int row, int column) const;

    /// The date the keyboard is on: the shown date until the arrow keys
    /// move it, within the shown month. Moving it changes nothing else.
    QDate cursorDate() const;

    /// -501: background.
    void setBackColor(OleColor::Value colour);
    OleColor::Value backColor() const;
    /// 11: a further background colour (behind the day cells).
    void setDayBackColor(OleColor::Value colour);
    OleColor::Value dayBackColor() const;
    /// 13: grid lines.
    void setGridLinesColor(OleColor::Value colour);
    OleColor::Value gridLinesColor() const;
    /// 2: weekday names.
    void setDayFontColor(OleColor::Value colour);
    OleColor::Value dayFontColor() const;
    /// 4: date numbers.
    void setGridFontColor(OleColor::Value colour);
    OleColor::Value gridFontColor() const;

    /// The 42 dates of the six-week sheet of a month, Sunday first; days of the
    /// neighbouring months are invalid dates.
    static QVector<QDate> monthSheet(int year, int month);

    /// Where the parts are painted, for a widget of the given size.
    struct Geometry {
        QRect title;
        QRect weekdays;
        QRect days;
        QRect dayCell(int index) const; ///< index 0..41 in the sheet
    };
    static Geometry geometryFor(const QSize &size);

    QSize sizeHint() const override;

signals:
    /// -600: click anywhere on the calendar.
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    /// Puts the keyboard on a date of the shown month and tells screen
    /// readers which cell has the focus.
    void moveCursor(const QDate &date);
    void announceCursor();
    QDate m_cursor;
    QDate m_value;
    OleColor::Value m_backColor;
    OleColor::Value m_dayBackColor;
    OleColor::Value m_gridLinesColor;
    OleColor::Value m_dayFontColor;
    OleColor::Value m_gridFontColor;
    bool m_pressed = false; ///< a left press on the calendar awaits its release
};
