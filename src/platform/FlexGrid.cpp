/*
 * Paints a grid of text cells whose size is set at construction, and keeps a current cell that
 * callers and mouse presses both move. setText() and text() act on that cell, so the row and
 * column have to be set first; textMatrix() reads any cell without moving it. Painting and hit
 * testing share one geometry of equal cells, with row 0 as the heading row. Setters only store
 * their value, which shows at the next paint; Refresh() requests one.
 */
#include "platform/FlexGrid.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

struct FlexGrid::Cell {
    QString text;
};

struct FlexGrid::Private {
    int rows = 8;
    int cols = 11;
    qint16 row = 1;
    qint16 col = 0;
    qint16 colSel = 0;
    // Indexed by row, then column. Its dimensions must match rows and cols, because paintEvent()
    // indexes it without a bounds check.
    QVector<QVector<Cell>> cells;
    OleColor::Value backColor = 0x80000005;
    OleColor::Value backColorBkg = 0x8000000C;
    OleColor::Value foreColor = 0x80000008;
    OleColor::Value backColorFixed = 0x00800080;
    OleColor::Value foreColorFixed = 0x00FFFFFF;
    OleColor::Value shadowColor = 0x00000000;
    OleColor::Value gridColor = 0x00808080;
    qint16 gridLines = 1;
    qint16 gridLinesFixed = 2;
};

FlexGrid::FlexGrid(QWidget *parent) : QAbstractScrollArea(parent), d(new Private)
{
    d->cells.resize(d->rows);
    for (auto &r : d->cells)
        r.resize(d->cols);
}

FlexGrid::~FlexGrid()
{
    // The widget owns its Private through a raw pointer.
    delete d;
}

int FlexGrid::rows() const
{
    return d->rows;
}
int FlexGrid::cols() const
{
    return d->cols;
}
int FlexGrid::fixedRows() const
{
    return 1;
}
void FlexGrid::setRow(qint16 row)
{
    // Stored unchecked; setText() and textMatrix() test the range when they use it.
    d->row = row;
}
qint16 FlexGrid::row() const
{
    return d->row;
}
void FlexGrid::setCol(qint16 col)
{
    d->col = col;
}
qint16 FlexGrid::col() const
{
    return d->col;
}
void FlexGrid::setColSel(qint16 col)
{
    d->colSel = col;
}
qint16 FlexGrid::colSel() const
{
    return d->colSel;
}
void FlexGrid::setText(const QString &text)
{
    // With 8 rows the valid indexes are 0 to 7, so text set while the current row is 8 is dropped
    // silently.
    if (d->row >= 0 && d->row < d->rows && d->col >= 0 && d->col < d->cols)
        d->cells[d->row][d->col].text = text;
}
QString FlexGrid::text() const
{
    return textMatrix(d->row, d->col);
}
QString FlexGrid::textMatrix(int row, int col) const
{
    if (row >= 0 && row < d->rows && col >= 0 && col < d->cols)
        return d->cells[row][col].text;
    // Outside the grid the result is a null string, which also counts as empty.
    return {};
}
void FlexGrid::setBackColor(OleColor::Value c)
{
    d->backColor = c;
}
OleColor::Value FlexGrid::backColor() const
{
    return d->backColor;
}
void FlexGrid::setBackColorBkg(OleColor::Value c)
{
    d->backColorBkg = c;
}
OleColor::Value FlexGrid::backColorBkg() const
{
    return d->backColorBkg;
}
void FlexGrid::setForeColor(OleColor::Value c)
{
    d->foreColor = c;
}
OleColor::Value FlexGrid::foreColor() const
{
    return d->foreColor;
}
void FlexGrid::setBackColorFixed(OleColor::Value c)
{
    d->backColorFixed = c;
}
OleColor::Value FlexGrid::backColorFixed() const
{
    return d->backColorFixed;
}
void FlexGrid::setForeColorFixed(OleColor::Value c)
{
    d->foreColorFixed = c;
}
OleColor::Value FlexGrid::foreColorFixed() const
{
    return d->foreColorFixed;
}
void FlexGrid::setShadowColor(OleColor::Value c)
{
    d->shadowColor = c;
}
OleColor::Value FlexGrid::shadowColor() const
{
    return d->shadowColor;
}
void FlexGrid::setGridColor(OleColor::Value c)
{
    d->gridColor = c;
}
OleColor::Value FlexGrid::gridColor() const
{
    return d->gridColor;
}
void FlexGrid::setGridLines(qint16 s)
{
    d->gridLines = s;
}
qint16 FlexGrid::gridLines() const
{
    return d->gridLines;
}
void FlexGrid::setGridLinesFixed(qint16 s)
{
    d->gridLinesFixed = s;
}
qint16 FlexGrid::gridLinesFixed() const
{
    return d->gridLinesFixed;
}
void FlexGrid::setCellBackColor(OleColor::Value) {}
void FlexGrid::setCellForeColor(OleColor::Value) {}
void FlexGrid::setCellFontBold(qint16) {}
QColor FlexGrid::cellBackground(int, int) const
{
    return OleColor::toQColor(d->backColor, palette());
}
QColor FlexGrid::cellForeground(int, int) const
{
    return OleColor::toQColor(d->foreColor, palette());
}
bool FlexGrid::cellBold(int, int) const
{
    return false;
}
void FlexGrid::addItem(const QString &, qint16) {}
void FlexGrid::removeItem(qint16) {}
void FlexGrid::Refresh()
{
    // paintEvent() draws on the viewport, so that is the widget to update, not the scroll area
    // itself.
    viewport()->update();
}
int FlexGrid::columnWidth(int) const
{
    return 60;
}
int FlexGrid::rowHeight() const
{
    return 18;
}
// The result holds the column in x and the row in y. Point (130, 20) gives row 20 / 18 = 1 and
// column 130 / 60 = 2, hence (2, 1). Points right of or below the last cell give (-1, -1).
QPoint FlexGrid::cellAt(const QPoint &p) const
{
    int r = p.y() / rowHeight();
    int c = p.x() / 60;
    if (r < d->rows && c < d->cols)
        return QPoint(c, r);
    return QPoint(-1, -1);
}
// The reverse of cellAt(): row 1, column 2 starts at (120, 18).
QRect FlexGrid::cellRect(int row, int col) const
{
    return QRect(col * 60, row * rowHeight(), 60, rowHeight());
}
QSize FlexGrid::sizeHint() const
{
    return QSize(400, 160);
}

void FlexGrid::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    // Filled first, since the cells painted over it may not cover the whole viewport.
    p.fillRect(viewport()->rect(), OleColor::toQColor(d->backColorBkg, palette()));
    for (int r = 0; r < d->rows; ++r)
        for (int c = 0; c < d->cols; ++c) {
            QRect rc = cellRect(r, c);
            p.fillRect(rc, r == 0 ? OleColor::toQColor(d->backColorFixed, palette()) : cellBackground(r, c));
            p.drawText(rc, d->cells[r][c].text);
        }
}

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    QPoint cell = cellAt(event->position().toPoint());
    // Rejects both the heading row and the -1 that cellAt() returns outside the grid; the current
    // cell then stays as it was.
    if (cell.y() >= 1) {
        d->row = qint16(cell.y());
        d->col = qint16(cell.x());
    }
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // The press has already moved the current cell, so a handler can read row() and col() here.
    // Click goes out before MouseUp.
    emit Click();
    emit MouseUp(1, 0, event->position().toPoint().x(), event->position().toPoint().y());
}

void FlexGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
}
void FlexGrid::scrollContentsBy(int, int)
{
    viewport()->update();
}
