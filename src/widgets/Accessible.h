#pragma once

#include <QAccessible>
#include <QRect>

class QWidget;

/// How screen readers meet the widgets that paint themselves: a role, the
/// text a widget shows (for those that draw their text rather than hold it
/// in a child), a press action for those that act like a button, and the
/// rows, columns and cells of those that paint a table.
namespace Accessible {

using TextOf = QString (*)(const QWidget *widget);
using Press = void (*)(QWidget *widget);
/// The widget whose value governs what a widget shows; null for none.
using ControlledBy = QWidget *(*)(const QWidget *widget);

/// From now on every widget of the class (its meta-object's class name) is
/// presented in the role, its shown text (when text is given) as its
/// description, and, when press is given, with the press action. The
/// accessible name stays the widget's own.
///
/// The press runs once the action has returned to the screen reader, so that
/// a modal dialog it opens does not hold the reader's call until it closes.
void present(const char *className, QAccessible::Role role, TextOf text = nullptr, Press press = nullptr);

/// Relates every widget of a presented class to the widget that governs it
/// ("controlled by"): a reader can go from the one to the other, and does
/// not take a label so related for loose text that describes its window.
void relateToController(const char *className, ControlledBy controller);

/// A painted table as a screen reader walks it. Rows are counted from the
/// top, heading rows included; the first headingRows rows head the columns.
struct Table {
    int (*rows)(const QWidget *table);
    int (*columns)(const QWidget *table);
    int (*headingRows)(const QWidget *table);
    /// What a cell is read as.
    QString (*cellText)(const QWidget *table, int row, int column);
    /// Where a cell is painted, in the widget's own coordinates.
    QRect (*cellRect)(const QWidget *table, int row, int column);
    /// The cell that is marked as chosen; may be null when none is.
    bool (*cellSelected)(const QWidget *table, int row, int column) = nullptr;
    /// The cell the keyboard is on, which has the focus while the table
    /// has; may be null for a table the keyboard does not walk.
    bool (*cellFocused)(const QWidget *table, int row, int column) = nullptr;
};

/// Presents every widget of the class as a table of the shape, with its
/// shown text (when given) as the table's description. Screen readers move
/// through it cell by cell and read the heading of the cell's column.
void presentTable(const char *className, const Table &table, TextOf text = nullptr);

/// Tells screen readers that the keyboard has moved to the cell of a
/// presented table (rows counted as in Table, heading rows included).
void cellFocused(QWidget *table, int row, int column);

using CellWords = QString (*)(const QWidget *table, int row, int column);
/// What the program adds to a cell of a presented table, as the cell's
/// description: what the cell's looks mean (its colours, a marked date).
void describeCells(const char *className, CellWords words);

} // namespace Accessible
