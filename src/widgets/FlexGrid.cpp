#include "widgets/FlexGrid.h"

#include "desktop/JapaneseFont.h"
#include "widgets/Accessible.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>
#include <optional>

namespace {

// The heading definition the grid is designed with: the fields between the bars
// head columns 0 onwards. The blanks inside the fields are kept: they give the
// columns their widths.
const QString headingDefinition = QStringLiteral("Date |time |w |Title            |at last|User   |");

constexpr int designRows = 8;
constexpr int designCols = 11;
constexpr int designFixedRows = 1;
// Row positions are 16-bit numbers, so the grid cannot hold more rows than that.
constexpr int maxRows = 32767;

// Room between a cell's edge and its text, in logical pixels.
constexpr int textPadding = 3;

// The system colours the grid is designed with. Its selection colours are
// left out: the marked range is never painted as selected, it shows the
// formats given to its cells.
constexpr OleColor::Value windowBackground = OleColor::systemColour(OleColor::WindowBackground);
constexpr OleColor::Value applicationWorkspace = OleColor::systemColour(OleColor::ApplicationWorkspace);
constexpr OleColor::Value windowText = OleColor::systemColour(OleColor::WindowText);

QFont designFont()
{
    return JapaneseFont::font(QString::fromUtf8(JapaneseFont::designFamily), 9.0);
}

const FlexGrid *asGrid(const QWidget *widget)
{
    return static_cast<const FlexGrid *>(widget);
}

} // namespace

// A cell's text and the formats set on it through the marked range; a format
// not set falls back to the grid's own colours and font.
struct FlexGrid::Cell {
    QString text;
    // The text's width as its column measures it (see fitColumns), kept so
    // that writing a cell measures that one text and not its whole column
    // again: reading env.ini writes the carried row's cells line by line.
    int textWidth = 0;
    std::optional<OleColor::Value> back;
    std::optional<OleColor::Value> fore;
    std::optional<bool> bold;
};

struct FlexGrid::Private {
    int cols = designCols;
    int fixedRows = designFixedRows;
    QList<QVector<Cell>> cells; // one entry per row, each with cols cells

    // Current cell and marked range. The values are kept as the program set
    // them, valid or not; a position outside the grid addresses no cell, so
    // texts and formats sent there are dropped rather than landing on the
    // cell that happened to be current before.
    qint16 row = designFixedRows;
    qint16 col = 0;
    qint16 colSel = 0;

    OleColor::Value backColor = windowBackground;
    OleColor::Value backColorBkg = applicationWorkspace;
    OleColor::Value foreColor = windowText;
    OleColor::Value backColorFixed = 0x00800080;
    OleColor::Value foreColorFixed = 0x00FFFFFF;
    OleColor::Value shadowColor = 0x00000000;
    OleColor::Value gridColor = 0x00808080;
    qint16 gridLines = FlexGrid::LinesFlat;
    qint16 gridLinesFixed = FlexGrid::LinesFlat;

    // Layout, derived from the font. The metrics are kept with it: a font
    // made bold anew for each text would be looked up in the font database
    // each time.
    QVector<int> colWidths;
    int rowHeight = 16;
    QFontMetrics metrics{QFont()};
    QFontMetrics boldMetrics{QFont()};
    int leastTextWidth = 0; // of a column with no text

    bool pressed = false; // a left-button press on the grid awaits its release

    // The keyboard's cell: a body cell, the first sample cell until the
    // user moves it. Kept apart from the current cell, which the program
    // leaves on row 4 after each format and which only a click moves.
    int cursorRow = designFixedRows;
    int cursorCol = 0;

    int rows() const { return int(cells.size()); }
    bool validCell(int r, int c) const { return r >= 0 && r < rows() && c >= 0 && c < cols; }
    Cell *cell(int r, int c) { return validCell(r, c) ? &cells[r][c] : nullptr; }
    const Cell *cell(int r, int c) const { return validCell(r, c) ? &cells[r][c] : nullptr; }

    QVector<Cell> emptyRow() const { return QVector<Cell>(cols); }

    // The columns of the marked range, or an empty span when the current row or
    // either end of the range lies outside the grid.
    bool markedRange(int &first, int &last) const
    {
        if (!validCell(row, col) || colSel < 0 || colSel >= cols)
            return false;
        first = qMin<int>(col, colSel);
        last = qMax<int>(col, colSel);
        return true;
    }

    int contentWidth() const
    {
        int width = 0;
        for (int w : colWidths)
            width += w;
        return width;
    }
    int headingHeight() const { return qMin(fixedRows, rows()) * rowHeight; }
    int bodyHeight() const { return qMax(0, rows() - fixedRows) * rowHeight; }
};

FlexGrid::FlexGrid(QWidget *parent) : QAbstractScrollArea(parent), d(new Private)
{
    for (int r = 0; r < designRows; ++r)
        d->cells.append(d->emptyRow());
    const QStringList headings = headingDefinition.split(QLatin1Char('|'));
    for (int c = 0; c < d->cols && c < headings.size(); ++c)
        d->cells[0][c].text = headings.at(c);

    // Screen readers move through the grid cell by cell, hearing each
    // column's heading from the heading row.
    static const bool presented =
        (Accessible::presentTable("FlexGrid",
                                  {[](const QWidget *grid) { return asGrid(grid)->rows(); },
                                   [](const QWidget *grid) { return asGrid(grid)->cols(); },
                                   [](const QWidget *grid) { return asGrid(grid)->fixedRows(); },
                                   [](const QWidget *grid, int row, int col) {
                                       return asGrid(grid)->textMatrix(row, col).trimmed();
                                   },
                                   [](const QWidget *grid, int row, int col) {
                                       const FlexGrid *g = asGrid(grid);
                                       return g->cellRect(row, col).translated(g->viewport()->pos());
                                   },
                                   nullptr,
                                   [](const QWidget *grid, int row, int col) {
                                       return asGrid(grid)->cursorCell() == QPoint(col, row);
                                   }},
                                  [](const QWidget *grid) { return asGrid(grid)->visibleText(); }),
         true);
    Q_UNUSED(presented);
    setFont(designFont());
    // A click or Tab gives it the focus; the arrow keys then walk its cells.
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    updateLayout();
}

FlexGrid::~FlexGrid()
{
    delete d;
}

int FlexGrid::rows() const
{
    return d->rows();
}

int FlexGrid::cols() const
{
    return d->cols;
}

int FlexGrid::fixedRows() const
{
    return d->fixedRows;
}

void FlexGrid::setRow(qint16 row)
{
    d->row = row;
    viewport()->update();
}

qint16 FlexGrid::row() const
{
    return d->row;
}

void FlexGrid::setCol(qint16 col)
{
    // A new current column starts a new range of just the current cell; only a
    // far column set afterwards widens it. So moving the current cell to write
    // texts never leaves a wider range behind for the formats that follow.
    d->col = col;
    d->colSel = col;
    viewport()->update();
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
    Cell *cell = d->cell(d->row, d->col);
    if (!cell || cell->text == text)
        return;
    cell->text = text;
    cell->textWidth = textWidth(d->row, text);
    fitColumns(d->col);
    viewport()->update();
}

QString FlexGrid::text() const
{
    return textMatrix(d->row, d->col);
}

QString FlexGrid::textMatrix(int row, int col) const
{
    const Cell *cell = d->cell(row, col);
    return cell ? cell->text : QString();
}

void FlexGrid::setBackColor(OleColor::Value colour)
{
    d->backColor = colour;
    viewport()->update();
}

OleColor::Value FlexGrid::backColor() const
{
    return d->backColor;
}

void FlexGrid::setBackColorBkg(OleColor::Value colour)
{
    d->backColorBkg = colour;
    viewport()->update();
}

OleColor::Value FlexGrid::backColorBkg() const
{
    return d->backColorBkg;
}

void FlexGrid::setForeColor(OleColor::Value colour)
{
    d->foreColor = colour;
    viewport()->update();
}

OleColor::Value FlexGrid::foreColor() const
{
    return d->foreColor;
}

void FlexGrid::setBackColorFixed(OleColor::Value colour)
{
    d->backColorFixed = colour;
    viewport()->update();
}

OleColor::Value FlexGrid::backColorFixed() const
{
    return d->backColorFixed;
}

void FlexGrid::setForeColorFixed(OleColor::Value colour)
{
    d->foreColorFixed = colour;
    viewport()->update();
}

OleColor::Value FlexGrid::foreColorFixed() const
{
    return d->foreColorFixed;
}

void FlexGrid::setShadowColor(OleColor::Value colour)
{
    d->shadowColor = colour;
    viewport()->update();
}

OleColor::Value FlexGrid::shadowColor() const
{
    return d->shadowColor;
}

void FlexGrid::setGridColor(OleColor::Value colour)
{
    d->gridColor = colour;
    viewport()->update();
}

OleColor::Value FlexGrid::gridColor() const
{
    return d->gridColor;
}

void FlexGrid::setGridLines(qint16 style)
{
    d->gridLines = style;
    viewport()->update();
}

qint16 FlexGrid::gridLines() const
{
    return d->gridLines;
}

void FlexGrid::setGridLinesFixed(qint16 style)
{
    d->gridLinesFixed = style;
    viewport()->update();
}

qint16 FlexGrid::gridLinesFixed() const
{
    return d->gridLinesFixed;
}

void FlexGrid::setCellBackColor(OleColor::Value colour)
{
    int first, last;
    if (!d->markedRange(first, last))
        return;
    for (int c = first; c <= last; ++c)
        d->cells[d->row][c].back = colour;
    viewport()->update();
}

void FlexGrid::setCellForeColor(OleColor::Value colour)
{
    int first, last;
    if (!d->markedRange(first, last))
        return;
    for (int c = first; c <= last; ++c)
        d->cells[d->row][c].fore = colour;
    viewport()->update();
}

void FlexGrid::setCellFontBold(qint16 bold)
{
    int first, last;
    if (!d->markedRange(first, last))
        return;
    // Only 1 means bold; any other value (the grey state of a check box
    // included) gives normal text.
    for (int c = first; c <= last; ++c)
        d->cells[d->row][c].bold = (bold == 1);
    viewport()->update();
}

QColor FlexGrid::cellBackground(int row, int col) const
{
    const Cell *cell = d->cell(row, col);
    if (!cell)
        return {};
    if (cell->back)
        return OleColor::toQColor(*cell->back, palette());
    return OleColor::toQColor(row < d->fixedRows ? d->backColorFixed : d->backColor, palette());
}

QColor FlexGrid::cellForeground(int row, int col) const
{
    const Cell *cell = d->cell(row, col);
    if (!cell)
        return {};
    if (cell->fore)
        return OleColor::toQColor(*cell->fore, palette());
    return OleColor::toQColor(row < d->fixedRows ? d->foreColorFixed : d->foreColor, palette());
}

bool FlexGrid::cellBold(int row, int col) const
{
    const Cell *cell = d->cell(row, col);
    if (!cell)
        return false;
    return cell->bold.value_or(font().bold());
}

QString FlexGrid::visibleText() const
{
    QStringList lines;
    for (const QVector<Cell> &row : d->cells) {
        QStringList texts;
        for (const Cell &cell : row)
            texts.append(cell.text.trimmed());
        while (!texts.isEmpty() && texts.constLast().isEmpty())
            texts.removeLast();
        if (!texts.isEmpty())
            lines.append(texts.join(u'\t'));
    }
    return lines.join(u'\n');
}

QFont FlexGrid::cellFont(int row, int col) const
{
    QFont textFont = font();
    textFont.setBold(cellBold(row, col));
    return textFont;
}

void FlexGrid::addItem(const QString &tabSeparated, qint16 position)
{
    // A row goes below the heading and at most just after the last row.
    if (position < d->fixedRows || position > d->rows() || d->rows() >= maxRows)
        return;
    QVector<Cell> newRow = d->emptyRow();
    const QStringList texts = tabSeparated.split(QLatin1Char('\t'));
    for (int c = 0; c < d->cols && c < texts.size(); ++c) {
        newRow[c].text = texts.at(c);
        newRow[c].textWidth = textWidth(position, texts.at(c));
    }
    d->cells.insert(position, newRow);
    fitColumns();
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::removeItem(qint16 position)
{
    // The heading row stays.
    if (position < d->fixedRows || position >= d->rows())
        return;
    const bool rowWasValid = d->row >= 0 && d->row < d->rows();
    d->cells.removeAt(position);
    // The current row keeps its number; only when the row it named has gone
    // from the end does it move to the new last row.
    if (rowWasValid && d->row >= d->rows())
        d->row = qint16(d->rows() - 1);
    d->cursorRow = qMin(d->cursorRow, d->rows() - 1);
    fitColumns();
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::Refresh()
{
    viewport()->update();
}

int FlexGrid::columnWidth(int col) const
{
    return col >= 0 && col < d->colWidths.size() ? d->colWidths.at(col) : 0;
}

int FlexGrid::rowHeight() const
{
    return d->rowHeight;
}

QPoint FlexGrid::cellAt(const QPoint &viewportPos) const
{
    const int x = viewportPos.x() + horizontalScrollBar()->value();
    if (viewportPos.x() < 0 || viewportPos.y() < 0 || x >= d->contentWidth())
        return {-1, -1};
    int col = 0;
    for (int left = 0; col < d->cols; ++col) {
        left += d->colWidths.at(col);
        if (x < left)
            break;
    }

    int row;
    const int headingHeight = d->headingHeight();
    if (viewportPos.y() < headingHeight) {
        // The heading stays in place; body rows scrolled up lie beneath it.
        row = viewportPos.y() / d->rowHeight;
    } else {
        const int y = viewportPos.y() - headingHeight + verticalScrollBar()->value();
        if (y >= d->bodyHeight())
            return {-1, -1};
        row = d->fixedRows + y / d->rowHeight;
    }
    return {col, row};
}

QRect FlexGrid::cellRect(int row, int col) const
{
    if (!d->validCell(row, col))
        return {};
    int left = -horizontalScrollBar()->value();
    for (int c = 0; c < col; ++c)
        left += d->colWidths.at(c);
    int top = row * d->rowHeight;
    if (row >= d->fixedRows)
        top -= verticalScrollBar()->value();
    return QRect(left, top, d->colWidths.at(col), d->rowHeight);
}

QPoint FlexGrid::cursorCell() const
{
    return {d->cursorCol, d->cursorRow};
}

QSize FlexGrid::sizeHint() const
{
    const int frame = 2 * frameWidth();
    return QSize(d->contentWidth() + frame, d->rows() * d->rowHeight + frame);
}

void FlexGrid::updateLayout()
{
    QFont bold = font();
    bold.setBold(true);
    d->metrics = QFontMetrics(font());
    d->boldMetrics = QFontMetrics(bold);
    d->rowHeight = qMax(d->metrics.height(), d->boldMetrics.height()) + 4;
    d->leastTextWidth = d->metrics.horizontalAdvance(QStringLiteral("000"));
    for (int r = 0; r < d->rows(); ++r)
        for (Cell &cell : d->cells[r])
            cell.textWidth = textWidth(r, cell.text);
    d->colWidths.clear();
    fitColumns();
    updateScrollBars();
    viewport()->update();
}

int FlexGrid::textWidth(int row, const QString &text) const
{
    // The heading in the grid's font, the other cells in bold, which a marked
    // row may take at any time: a cell never needs more room than that.
    if (text.isEmpty())
        return 0;
    return (row < d->fixedRows ? d->metrics : d->boldMetrics).horizontalAdvance(text);
}

void FlexGrid::fitColumns(int only)
{
    // Each column is as wide as its widest text with a little air around it.
    // A face wider than the design's then widens the columns rather than
    // cutting the texts. A column with no text still gets room for a few
    // characters so that it can be seen and clicked.
    QVector<int> widths = d->colWidths;
    widths.resize(d->cols);
    for (int c = 0; c < d->cols; ++c) {
        if (only >= 0 && c != only)
            continue;
        int width = d->leastTextWidth;
        for (int r = 0; r < d->rows(); ++r)
            width = qMax(width, d->cells[r][c].textWidth);
        widths[c] = width + 2 * textPadding;
    }
    if (widths == d->colWidths)
        return;
    d->colWidths = widths;
    updateScrollBars();
    updateGeometry();
}

void FlexGrid::updateScrollBars()
{
    const QSize area = viewport()->size();
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setRange(0, qMax(0, d->contentWidth() - area.width()));
    horizontal->setPageStep(qMax(1, area.width()));
    horizontal->setSingleStep(qMax(1, d->rowHeight));

    const int bodyArea = qMax(0, area.height() - d->headingHeight());
    QScrollBar *vertical = verticalScrollBar();
    vertical->setRange(0, qMax(0, d->bodyHeight() - bodyArea));
    vertical->setPageStep(qMax(1, bodyArea));
    vertical->setSingleStep(qMax(1, d->rowHeight));
}

void FlexGrid::paintCell(QPainter &painter, int row, int col, const QRect &rect, qint16 style, bool fixed)
{
    const QPalette &pal = palette();
    painter.fillRect(rect, cellBackground(row, col));

    const Cell &cell = d->cells[row][col];
    if (!cell.text.isEmpty()) {
        painter.setFont(JapaneseFont::covering(cellFont(row, col), cell.text));
        painter.setPen(cellForeground(row, col));
        const QRect textRect = rect.adjusted(textPadding, 0, -textPadding, 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cell.text);
    }

    // Lines are filled one-pixel rectangles rather than pen strokes, so that they
    // cover whole pixels at any scale.
    const QColor grid = OleColor::toQColor(d->gridColor, pal);
    const auto top = [&](const QColor &c) {
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), c);
    };
    const auto left = [&](const QColor &c) {
        painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), c);
    };
    const auto bottom = [&](const QColor &c) {
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), c);
    };
    const auto right = [&](const QColor &c) {
        painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), c);
    };

    if (style == LinesNone)
        return;
    if (style == LinesInset) {
        const QColor light = pal.color(QPalette::Light);
        if (fixed) {
            // Raised heading: lit from the top left, the shadow colour below and right.
            const QColor dark = OleColor::toQColor(d->shadowColor, pal);
            top(light);
            left(light);
            bottom(dark);
            right(dark);
        } else {
            // Inset body cells: the grid colour above and left, a light edge below and right.
            top(grid);
            left(grid);
            bottom(light);
            right(light);
        }
        return;
    }
    // Flat, and any other value: one line in the grid colour between cells.
    bottom(grid);
    right(grid);
}

void FlexGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    painter.fillRect(area, OleColor::toQColor(d->backColorBkg, palette()));
    if (d->colWidths.isEmpty())
        return;

    const int headingHeight = d->headingHeight();
    const int scrollY = verticalScrollBar()->value();

    // The body first, clipped below the heading, so that rows scrolled up
    // disappear under it.
    if (area.height() > headingHeight) {
        painter.save();
        painter.setClipRect(QRect(0, headingHeight, area.width(), area.height() - headingHeight));
        const int firstRow = d->fixedRows + scrollY / d->rowHeight;
        const int lastRow =
            qMin(d->rows() - 1, d->fixedRows + (scrollY + area.height() - headingHeight) / d->rowHeight);
        for (int r = firstRow; r <= lastRow; ++r)
            for (int c = 0; c < d->cols; ++c) {
                const QRect rect = cellRect(r, c);
                if (rect.right() < 0 || rect.left() > area.right())
                    continue;
                paintCell(painter, r, c, rect, d->gridLines, false);
            }
        painter.restore();
    }

    for (int r = 0; r < qMin(d->fixedRows, d->rows()); ++r)
        for (int c = 0; c < d->cols; ++c) {
            const QRect rect = cellRect(r, c);
            if (rect.right() < 0 || rect.left() > area.right())
                continue;
            paintCell(painter, r, c, rect, d->gridLinesFixed, true);
        }

    // The marked range is deliberately not painted in the selection colours:
    // the preview is there to show the formats given to the sample rows. A
    // thin dotted frame tells where the keyboard is while the grid has the
    // focus.
    if (hasFocus() && d->validCell(d->cursorRow, d->cursorCol)) {
        const QRect rect = cellRect(d->cursorRow, d->cursorCol).adjusted(1, 1, -2, -2);
        if (rect.top() >= headingHeight) {
            QPen pen(cellForeground(d->cursorRow, d->cursorCol), 1, Qt::DotLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
        }
    }
}

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Only the left button moves the current cell; the others are reported on release.
    if (event->button() != Qt::LeftButton)
        return;
    d->pressed = true;
    // The clicked cell is current before anyone hears of the click, and the
    // keyboard goes on from it.
    const QPoint cell = cellAt(event->position().toPoint());
    const bool hadFocus = hasFocus();
    bool moved = false;
    if (cell.y() >= d->fixedRows && d->validCell(cell.y(), cell.x())) {
        d->row = qint16(cell.y());
        setCol(qint16(cell.x()));
        moved = cell != cursorCell();
        d->cursorRow = cell.y();
        d->cursorCol = cell.x();
    }
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    if (hadFocus && moved)
        Accessible::cellFocused(this, d->cursorRow, d->cursorCol);
    viewport()->update();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a click of its own.
    mousePressEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton:
        button = 1;
        break;
    case Qt::RightButton:
        button = 2;
        break;
    case Qt::MiddleButton:
        button = 4;
        break;
    default:
        break;
    }
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        shift |= 1;
    if (event->modifiers() & Qt::ControlModifier)
        shift |= 2;
    if (event->modifiers() & Qt::AltModifier)
        shift |= 4;

    const bool click = event->button() == Qt::LeftButton && d->pressed && viewport()->rect().contains(pos);
    if (event->button() == Qt::LeftButton)
        d->pressed = false;
    event->accept();
    // As on the desktop the program was written for: the release first, then the click.
    emit MouseUp(button, shift, pos.x(), pos.y());
    if (click)
        emit Click();
}

void FlexGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void FlexGrid::scrollContentsBy(int, int)
{
    viewport()->update();
}

void FlexGrid::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateLayout();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        viewport()->update(); // system colours follow the palette
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    // The keys move the keyboard's cell, never the view alone: scrolling
    // the sample away would leave the user nothing to read. Keys the grid
    // has no use for (Tab, Enter, Escape) go on to the window.
    const int lastRow = d->rows() - 1;
    const int lastCol = d->cols - 1;
    int row = d->cursorRow;
    int col = d->cursorCol;
    switch (event->key()) {
    case Qt::Key_Up:
        row = qMax(d->fixedRows, row - 1);
        break;
    case Qt::Key_Down:
        row = qMin(lastRow, row + 1);
        break;
    case Qt::Key_Left:
        col = qMax(0, col - 1);
        break;
    case Qt::Key_Right:
        col = qMin(lastCol, col + 1);
        break;
    case Qt::Key_Home:
        col = 0;
        if (event->modifiers() & Qt::ControlModifier)
            row = d->fixedRows;
        break;
    case Qt::Key_End:
        col = lastCol;
        if (event->modifiers() & Qt::ControlModifier)
            row = lastRow;
        break;
    case Qt::Key_PageUp:
        row = d->fixedRows;
        break;
    case Qt::Key_PageDown:
        row = lastRow;
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
    if (row >= d->fixedRows)
        moveCursor(row, col);
}

void FlexGrid::moveCursor(int row, int col)
{
    if (!d->validCell(row, col))
        return;
    const bool moved = row != d->cursorRow || col != d->cursorCol;
    d->cursorRow = row;
    d->cursorCol = col;
    scrollToCell(row, col);
    viewport()->update();
    if (moved && hasFocus())
        Accessible::cellFocused(this, row, col);
}

void FlexGrid::scrollToCell(int row, int col)
{
    // The grid is narrower and lower than its cells: the sample's last
    // column and the row under it are seen only in part. A cell seen at
    // all is left where it is, so that walking the sample never moves it
    // (nor its date column) out of sight; a cell not seen at all is brought
    // in by the least scroll, and coming back brings the sample back.
    const QRect area = viewport()->rect();
    const QRect cell = cellRect(row, col);
    QScrollBar *horizontal = horizontalScrollBar();
    if (cell.right() < 0)
        horizontal->setValue(horizontal->value() + cell.left());
    else if (cell.left() > area.right())
        horizontal->setValue(horizontal->value() + qMin(cell.left(), cell.right() - area.right()));
    if (row < d->fixedRows)
        return;
    const int headingHeight = d->headingHeight();
    QScrollBar *vertical = verticalScrollBar();
    if (cell.bottom() < headingHeight)
        vertical->setValue(vertical->value() - (headingHeight - cell.top()));
    else if (cell.top() > area.bottom())
        vertical->setValue(vertical->value() +
                           qMin(cell.top() - headingHeight, cell.bottom() - area.bottom()));
}

void FlexGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    // A reader that comes in by Tab hears the cell the keyboard is on after
    // the grid itself, as in any table: Qt tells of the grid once this
    // event is done, so the cell follows from the event loop.
    if (d->validCell(d->cursorRow, d->cursorCol)) {
        scrollToCell(d->cursorRow, d->cursorCol);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (hasFocus() && d->validCell(d->cursorRow, d->cursorCol))
                    Accessible::cellFocused(this, d->cursorRow, d->cursorCol);
            },
            Qt::QueuedConnection);
    }
}

void FlexGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
