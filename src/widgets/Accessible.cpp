#include "widgets/Accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>

namespace Accessible {

namespace {

struct Presentation {
    QAccessible::Role role;
    TextOf text;
    Press press;
    std::optional<Table> table;
    CellWords words = nullptr;
    ControlledBy controller = nullptr;
};

// Each class's entry stays where it is made for the life of the program
// (a map's entries do not move): the interfaces point at it, and words for
// the cells may come after them. Held by value, so that nothing is left to
// free at the end.
std::map<QString, Presentation> &presentations()
{
    static std::map<QString, Presentation> table;
    return table;
}

class PresentedWidget : public QAccessibleWidget
{
public:
    // The role goes to the base class once, here. Text, press and words are read through the
    // pointer at each call, so a later change to them reaches interfaces that already exist.
    PresentedWidget(QWidget *widget, const Presentation &presentation)
        : QAccessibleWidget(widget, presentation.role), m_presentation(&presentation)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // A given text function replaces the base description even when it returns an empty
        // string; the other kinds, the name among them, stay with the base class.
        if (kind == QAccessible::Description && m_presentation->text)
            return m_presentation->text(widget());
        return QAccessibleWidget::text(kind);
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override
    {
        auto related = QAccessibleWidget::relations(match);
        if (m_presentation->controller && (match & QAccessible::Controller))
            if (QWidget *controller = m_presentation->controller(widget()))
                if (QAccessibleInterface *target = QAccessible::queryAccessibleInterface(controller))
                    related.append({target, QAccessible::Controller});
        return related;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (m_presentation->press)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        if (m_presentation->press && name == pressAction()) {
            // The reader's call is answered first: a press that opens a
            // modal dialog would otherwise keep the reader waiting, mute,
            // for as long as the dialog stays open.
            QPointer<QWidget> target = widget();
            // Copied so that the queued call does not depend on this interface, which may be gone
            // by the time the event loop runs it. The widget may be gone too, hence the QPointer.
            const Press press = m_presentation->press;
            QMetaObject::invokeMethod(
                target,
                [target, press] {
                    if (target)
                        press(target);
                },
                Qt::QueuedConnection);
        } else {
            // Reached for the base class's own actions, and for a press on a class that has no
            // press function.
            QAccessibleWidget::doAction(name);
        }
    }

protected:
    const Presentation &presentation() const { return *m_presentation; }

private:
    const Presentation *m_presentation;
};

class PresentedTable;

// One cell of a presented table. It has no object of its own: it stands for
// a place in the table and reads the table anew each time it is asked.
class Cell : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    Cell(QWidget *table, const Presentation &presentation, int row, int column)
        : m_table(table), m_presentation(&presentation), m_row(row), m_column(column)
    {
    }

    bool isValid() const override
    {
        // Compared with the table's present size: a cell kept from before the table shrank turns
        // invalid, and valid again if the table grows back. Negative places are not tested here
        // because cell() is called with checked or counted indexes.
        return m_table && m_row < shape().rows(m_table) && m_column < shape().columns(m_table);
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_table ? m_table->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_table); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return QString();
        switch (kind) {
        case QAccessible::Name:
            return shape().cellText(m_table, m_row, m_column);
        case QAccessible::Description:
            return m_presentation->words ? m_presentation->words(m_table, m_row, m_column) : QString();
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // cellRect answers in widget coordinates while readers expect screen coordinates; the
        // corner is moved and the size kept.
        const QRect local = shape().cellRect(m_table, m_row, m_column);
        return QRect(m_table->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        return heading() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = !heading();
        state.selected = isSelected();
        state.invisible = !m_table->isVisible();
        if (shape().cellFocused && !heading()) {
            state.focusable = true;
            state.focused = m_table->hasFocus() && shape().cellFocused(m_table, m_row, m_column);
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the table-cell base lies at another address within the object than the
        // first base, and a void pointer cannot be adjusted afterwards.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this)
                                                       : nullptr;
    }

    // Heading cells are not cells of the table's body: they stand outside
    // its rows, as the headers of a view's columns do.
    bool isSelected() const override
    {
        return isValid() && !heading() && shape().cellSelected &&
               shape().cellSelected(m_table, m_row, m_column);
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    // Readers count body rows from 0: with one heading row, painted row 3 is body row 2. A heading
    // cell gives -1.
    int rowIndex() const override { return heading() ? -1 : m_row - headingRows(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // Dereferencing is valid because cells are made by PresentedTable, which the factory builds
    // only for entries whose table is filled.
    const Table &shape() const { return *m_presentation->table; }
    // Gives 0 once the widget is destroyed, so the table's functions are not called with a null
    // widget.
    int headingRows() const { return m_table ? shape().headingRows(m_table) : 0; }
    bool heading() const { return m_row < headingRows(); }

    QPointer<QWidget> m_table;
    const Presentation *m_presentation;
    int m_row;
    int m_column;
};

class PresentedTable : public PresentedWidget, public QAccessibleTableInterface
{
public:
    using PresentedWidget::PresentedWidget;

    ~PresentedTable() override
    {
        // The cells have no QObject whose destruction would make Qt drop them, so the table that
        // registered them has to delete them.
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return PresentedWidget::interface_cast(type);
    }

    // The children are the cells, heading rows first, row by row; the
    // scroll bars and other parts of the widget are not read.
    int childCount() const override { return allRows() * columnCount(); }
    QAccessibleInterface *child(int index) const override
    {
        const int columns = columnCount();
        if (index < 0 || columns == 0 || index >= childCount())
            return nullptr;
        // With 5 columns, index 12 is row 2, column 2, heading rows counted.
        return cell(index / columns, index % columns);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || child->parent() != this)
            return -1;
        // tableCellInterface() is not a const function, hence the const_cast; the cell is not
        // changed.
        const QAccessibleTableCellInterface *place =
            const_cast<QAccessibleInterface *>(child)->tableCellInterface();
        if (!place)
            return -1;
        const int row = place->rowIndex() < 0 ? 0 : place->rowIndex() + headingRows();
        // Undoes child(): with 5 columns and one heading row, body row 1, column 2 gives (1 + 1) *
        // 5 + 2 = 12.
        return row * columnCount() + place->columnIndex();
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point comes in screen coordinates. Cells are tried row by row from the headings
        // down, and the first that contains it wins; a point outside them all gives null.
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int row = 0; row < allRows(); ++row)
            for (int column = 0; column < columnCount(); ++column)
                if (shape().cellRect(widget(), row, column).contains(local))
                    return cell(row, column);
        return nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        // Rows here are body rows, so 0 is the first row below the headings, and a heading cannot
        // be reached this way.
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return cell(row + headingRows(), column);
    }
    QString columnDescription(int column) const override
    {
        QStringList words;
        // Joins the column's headings from top to bottom, leaving out blank ones: "May" over "Mon"
        // gives "May Mon".
        for (int row = 0; row < headingRows(); ++row)
            if (const QString text = shape().cellText(widget(), row, column).trimmed(); !text.isEmpty())
                words.append(text);
        return words.join(u' ');
    }
    QString rowDescription(int) const override { return QString(); }
    int columnCount() const override { return shape().columns(widget()); }
    // Stays at 0 if the table reports fewer rows than heading rows.
    int rowCount() const override { return qMax(0, allRows() - headingRows()); }

    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        if (!shape().cellSelected)
            return cells;
        // Two ways of counting meet here: cellSelected wants rows with the headings included,
        // cellAt wants body rows, so the offset is added for the first alone.
        for (int row = 0; row < rowCount(); ++row)
            for (int column = 0; column < columnCount(); ++column)
                if (shape().cellSelected(widget(), row + headingRows(), column))
                    cells.append(cellAt(row, column));
        return cells;
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    // The preview shows a chosen cell at most; whole rows and columns are
    // never chosen, and a reader cannot change what is chosen.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

    QAccessibleInterface *cell(int row, int column) const
    {
        // One interface per place, kept as long as the table is: a reader
        // holds on to the cells it has been given.
        const qint64 key = (qint64(row) << 32) | quint32(column);
        auto found = m_cells.constFind(key);
        if (found != m_cells.cend())
            return QAccessible::accessibleInterface(*found);
        auto *made = new Cell(widget(), presentation(), row, column);
        // Registering gives the cell an id and puts it in Qt's cache; the id is what later calls
        // look it up by and what the destructor deletes.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    int headingRows() const { return shape().headingRows(widget()); }

private:
    const Table &shape() const { return *presentation().table; }
    int allRows() const { return shape().rows(widget()); }

    // Mutable because the const queries create cells as they are asked for.
    mutable QHash<qint64, QAccessible::Id> m_cells;
};

// Defined down here because it needs the complete PresentedTable. The static_cast relies on the
// widget's interface being the table that made this cell.
QList<QAccessibleInterface *> Cell::columnHeaderCells() const
{
    QList<QAccessibleInterface *> headers;
    if (!m_table)
        return headers;
    auto *table = static_cast<PresentedTable *>(QAccessible::queryAccessibleInterface(m_table));
    for (int row = 0; row < table->headingRows(); ++row)
        headers.append(table->cell(row, m_column));
    return headers;
}

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    const auto found = presentations().find(className);
    if (found == presentations().cend() || !object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (found->second.table)
        return new PresentedTable(widget, found->second);
    return new PresentedWidget(widget, found->second);
}

Presentation &presentation(const char *className)
{
    if (presentations().empty())
        QAccessible::installFactory(factory);
    return presentations()
        .try_emplace(QString::fromLatin1(className),
                     Presentation{QAccessible::Client, nullptr, nullptr, std::nullopt})
        .first->second;
}

} // namespace

void present(const char *className, QAccessible::Role role, TextOf text, Press press)
{
    Presentation &entry = presentation(className);
    entry.role = role;
    entry.text = text;
    entry.press = press;
}

void relateToController(const char *className, ControlledBy controller)
{
    presentation(className).controller = controller;
}

void presentTable(const char *className, const Table &table, TextOf text)
{
    Presentation &entry = presentation(className);
    entry.role = QAccessible::Table;
    entry.text = text;
    // A table class offers no press action. The words are left alone, so describeCells may be
    // called before or after this.
    entry.press = nullptr;
    // Copied into the entry, so the caller's Table need not outlive the call.
    entry.table = table;
}

void cellFocused(QWidget *table, int row, int column)
{
    auto *presented = dynamic_cast<PresentedTable *>(QAccessible::queryAccessibleInterface(table));
    if (!presented)
        return;
    QAccessibleInterface *cell = presented->cell(row, column);
    if (!cell || !cell->isValid())
        return;
    QAccessibleEvent event(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void describeCells(const char *className, CellWords words)
{
    // Cells look this up at each query, so those already handed out use the new words too.
    presentation(className).words = words;
}

} // namespace Accessible
