#pragma once

#include "desktop/OleColor.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QList>
#include <QString>
#include <QVector>

class QPainter;

/// The schedule grid of the preview: a painted grid of rows and columns with
/// one fixed heading row, a current cell and a marked range (current row,
/// columns from the current column to the far column) on which the cell
/// format members act.
///
/// Each member's comment starts with its member number, for readers who know
/// the members by number; the code calls them by name only.
class FlexGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    /// Line styles of members 45 and 46.
    enum GridLineStyle : qint16 { LinesNone = 0, LinesFlat = 1, LinesInset = 2 };

    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    int rows() const;
    int cols() const;
    int fixedRows() const;

    /// 18: current row; the marked range moves to it with its columns.
    /// A row or column outside the grid is kept, but addresses no cell: texts
    /// and formats sent while it is current are dropped.
    void setRow(qint16 row);
    qint16 row() const;
    /// 19: current column; also the start of the marked range, which it resets
    /// to just the current cell (so 18 and 19 alone mark one cell).
    void setCol(qint16 col);
    qint16 col() const;
    /// 21: far column of the marked range (either side of the current column).
    void setColSel(qint16 col);
    qint16 colSel() const;
    /// 22: text of the current cell.
    void setText(const QString &text);
    QString text() const;

    /// Text of any cell, read without moving the current cell.
    QString textMatrix(int row, int col) const;
    /// Every row that holds text, its cells separated by tabs, one row a
    /// line: what the grid shows, as screen readers read it.
    QString visibleText() const;

    /// 23: background of the cells that have no colour of their own.
    void setBackColor(OleColor::Value colour);
    OleColor::Value backColor() const;
    /// 29: background of the area beyond the last row and column.
    void setBackColorBkg(OleColor::Value colour);
    OleColor::Value backColorBkg() const;
    /// 24: text colour of the cells that have no text colour of their own.
    void setForeColor(OleColor::Value colour);
    OleColor::Value foreColor() const;
    /// 25: heading background.
    void setBackColorFixed(OleColor::Value colour);
    OleColor::Value backColorFixed() const;
    /// 26: heading text.
    void setForeColorFixed(OleColor::Value colour);
    OleColor::Value foreColorFixed() const;
    /// 48: heading shadow (the dark edge of three-dimensional heading cells).
    void setShadowColor(OleColor::Value colour);
    OleColor::Value shadowColor() const;
    /// 47: grid lines.
    void setGridColor(OleColor::Value colour);
    OleColor::Value gridColor() const;
    /// 45: line style of the body cells (1 flat, 2 three-dimensional).
    void setGridLines(qint16 style);
    qint16 gridLines() const;
    /// 46: line style of the heading cells (1 flat, 2 three-dimensional).
    void setGridLinesFixed(qint16 style);
    qint16 gridLinesFixed() const;

    /// 49: background of the marked range.
    void setCellBackColor(OleColor::Value colour);
    /// 50: text colour of the marked range.
    void setCellForeColor(OleColor::Value colour);
    /// 57: bold text in the marked range at 1, normal at 0.
    void setCellFontBold(qint16 bold);

    /// Format of one cell as painted: the cell's own colours, or the grid's
    /// (heading colours in the heading row); an invalid colour outside the grid.
    QColor cellBackground(int row, int col) const;
    QColor cellForeground(int row, int col) const;
    bool cellBold(int row, int col) const;
    /// The font a cell's text is painted in: the grid's, bold where the cell is.
    QFont cellFont(int row, int col) const;

    /// 69: inserts a row at the position; the tab-separated texts fill
    /// columns 0 onwards; rows below move down one. The new row has no cell
    /// formats. Positions from 1 to rows() (append); others are ignored.
    void addItem(const QString &tabSeparated, qint16 position);
    /// 71: removes the row at the position; rows below move up one. The
    /// heading row and positions outside the grid are ignored.
    void removeItem(qint16 position);
    /// -550: repaints the grid.
    void Refresh();

    /// Widths of the columns in logical pixels: each shows its widest text whole.
    int columnWidth(int col) const;
    int rowHeight() const;
    /// The cell at a point of the viewport as (column, row), or (-1, -1).
    QPoint cellAt(const QPoint &viewportPos) const;
    /// The viewport rectangle of a cell (scrolled position).
    QRect cellRect(int row, int col) const;

    /// The cell the keyboard is on, as (column, row): where the arrow keys
    /// move from and the focus frame is drawn. It is the user's, apart from
    /// the current cell the program writes through: a click puts both on
    /// the clicked cell, and the keys move this one only.
    QPoint cursorCell() const;

    QSize sizeHint() const override;

signals:
    /// -600: click on a cell, sent after the clicked cell became the current cell.
    void Click();
    /// -607: mouse button released over the grid: button 1 left, 2 right, 4 middle;
    /// shift 1 Shift, 2 Ctrl, 4 Alt; x and y in logical pixels of the viewport.
    void MouseUp(int button, int shift, int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateLayout();
    /// The room a text needs in a cell of the row, without the padding.
    int textWidth(int row, const QString &text) const;
    /// Widths to the texts' kept widths: of every column, or of the one column given.
    void fitColumns(int only = -1);
    void updateScrollBars();
    /// Puts the keyboard on a body cell, brings it into view and tells
    /// screen readers which cell now has the focus.
    void moveCursor(int row, int col);
    /// Scrolls no more than it takes for the cell to be seen whole.
    void scrollToCell(int row, int col);
    void paintCell(QPainter &painter, int row, int col, const QRect &rect, qint16 style, bool fixed);

    struct Cell;
    struct Private;
    Private *d;
};
