/*
 * Gives every FlexGrid an accessibility table for screen readers: a factory makes the table
 * interface, which presents only the scrollable rows and the shown columns, with cells of grid row
 * 0 serving as column headers. Table row r is grid row r + FixedRows, table column c is the c-th
 * non-hidden grid column, and a child index is row * columnCount + column. Cell interfaces are
 * made on first use, registered with QAccessible and cached by grid row and column; model changes
 * that shift rows or change which columns show delete them all. install must run once before grids
 * are queried, and announceCurrentCell then reports the current cell as the focused child.
 */
#include "platform/flexgrid_accessible.h"
#include "platform/flexgrid.h"

#include <QAbstractItemModel>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The grid's columns that show, in order; a table column is an index into them.
std::vector<int> shownColumns(const FlexGrid& grid)
{
    // Recomputed on every call, so it reflects the columns hidden at that moment.
    std::vector<int> shown;
    for (int col = 0; col < grid.Cols(); ++col)
        if (!grid.isColumnHidden(col))
            shown.push_back(col);
    return shown;
}

int tableColumnOf(const FlexGrid& grid, int col)
{
    // Position of col among the shown columns, or -1 for a hidden column; with grid column 1
    // hidden, grid column 2 is table column 1.
    const std::vector<int> shown = shownColumns(grid);
    const auto it = std::find(shown.cbegin(), shown.cend(), col);
    return it == shown.cend() ? -1 : int(it - shown.cbegin());
}

// The caption of the tab page the grid lies on, if any.
QString tabCaption(const FlexGrid& grid)
{
    // The first tab widget up the parent chain that has a page holding the grid gives the caption,
    // and '&' mnemonic markers are stripped from it.
    for (QWidget* above = grid.parentWidget(); above; above = above->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(above)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(&grid))
                    return tabs->tabText(i).remove(u'&');
        }
    }
    return {};
}

// One cell of the grid, by its row and column in the grid (a fixed row for a column header).
class FlexGridCell final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // grid_ is a QPointer, so once the grid is deleted it reads as null and the cell reports
    // itself invalid.
    FlexGridCell(FlexGrid* grid, int row, int col) : grid_(grid), row_(row), col_(col) {}

    bool isValid() const override
    {
        // A cell whose row has since been removed or whose column has since been hidden reports
        // invalid.
        return grid_ && row_ < grid_->Rows() && col_ < grid_->Cols() && !grid_->isColumnHidden(col_);
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The grid's table interface, looked up through QAccessible, which returns the interface it
    // already holds for the grid.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        // Name and Value both give the cell text; any other text kind is empty.
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        return grid_->TextMatrix(row_, col_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // A header cell's rectangle comes from the horizontal header's section position and size
        // rather than from a model row.
        if (isHeader()) {
            QHeaderView* header = grid_->horizontalHeader();
            const QPoint at(header->sectionViewportPosition(col_), 0);
            return QRect(header->viewport()->mapToGlobal(at), QSize(header->sectionSize(col_), header->height()));
        }
        // visualRect is in viewport coordinates, so it is mapped to the screen coordinates that
        // accessibility clients expect.
        const QRect cell = grid_->visualRect(grid_->model()->index(row_, col_));
        return QRect(grid_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Header cells report no selectable, focus or offscreen state.
        if (isHeader())
            return state;
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        // Active marks the current cell; it counts as focused only while the grid itself holds
        // keyboard focus.
        state.active = isCurrent();
        state.focused = isCurrent() && grid_->hasFocus();
        // A cell scrolled out of the viewport is reported offscreen.
        const QRect cell = grid_->visualRect(grid_->model()->index(row_, col_));
        if (!cell.intersects(grid_->viewport()->rect()))
            state.offscreen = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override
    {
        // The current cell counts as selected even where highlights() leaves it undrawn, so the
        // cell the keyboard moves is always announced as selected.
        return grid_ && !isHeader() && (grid_->highlights(row_, col_) || isCurrent());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // The table column, -1 for a hidden column; the row index subtracts the fixed rows so the
    // first scrollable row is 0, and header cells give -1.
    int columnIndex() const override { return grid_ ? tableColumnOf(*grid_, col_) : -1; }
    int rowIndex() const override { return grid_ && !isHeader() ? row_ - grid_->FixedRows() : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // With the default FixedRows of 1, only row 0 is a header.
    bool isHeader() const { return grid_ && row_ < grid_->FixedRows(); }
    bool isCurrent() const { return grid_->Row() == row_ && grid_->Col() == col_; }

    QPointer<FlexGrid> grid_;
    int row_;
    int col_;
};

class FlexGridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit FlexGridAccessible(FlexGrid* grid) : QAccessibleWidget(grid, QAccessible::Table)
    {
        // Cells are made once and kept; what moves the rows or the shown columns ends them.
        const auto forget = [this] { forgetCells(); };
        // Every connection has watch_ as its context, so it ends when this interface is destroyed
        // and the lambdas never run on a dead this.
        QAbstractItemModel* model = grid->model();
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &watch_, forget);
        // Rows() already counts the new rows: with 10 rows after inserting rows 8 to 9, 8 < 10 - 2
        // fails and the cache stays; inserting rows 3 to 4 gives 3 < 8 and drops it.
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &watch_,
                         [this](const QModelIndex&, int first, int last) {
                             // Rows appended move no cell; rows put in between do.
                             if (first < this->grid()->Rows() - (last - first + 1))
                                 forgetCells();
                         });
        QObject::connect(model, &QAbstractItemModel::columnsRemoved, &watch_, forget);
        QObject::connect(model, &QAbstractItemModel::columnsInserted, &watch_, forget);
        QObject::connect(model, &QAbstractItemModel::modelReset, &watch_, forget);
        QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, &watch_,
                         [this](int, int oldSize, int newSize) {
                             // A section whose width crosses zero changes which columns show,
                             // shifting table columns; a resize between nonzero widths keeps the
                             // cache.
                             if ((oldSize == 0) != (newSize == 0))
                                 forgetCells();
                         });
    }
    // Deletes the registered cells so none outlives its table.
    ~FlexGridAccessible() override { forgetCells(); }

    QString text(QAccessible::Text t) const override
    {
        // The name falls back from the grid's accessible name to the caption of its tab page, then
        // to the widget's default.
        if (t == QAccessible::Name) {
            if (!grid()->accessibleName().isEmpty())
                return grid()->accessibleName();
            const QString tab = tabCaption(*grid());
            if (!tab.isEmpty())
                return tab;
        }
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Children are the data cells only; header cells are reached through columnHeaderCells.
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const int cols = columnCount();
        if (index < 0 || cols == 0 || index >= childCount())
            return nullptr;
        // Row-major: with 3 shown columns, index 7 is table row 2, column 1.
        return cellAt(index / cols, index % cols);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // tableCellInterface is non-const, hence the cast; header cells (rowIndex -1), hidden
        // columns and cells of another table give -1.
        const QAccessibleTableCellInterface* cell =
            child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
        if (!cell || cell->rowIndex() < 0 || cell->columnIndex() < 0 || child->parent() != this)
            return -1;
        return cell->rowIndex() * columnCount() + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        FlexGrid* grid = this->grid();
        // rowAt and columnAt return -1 outside the cells, so the empty area, like a fixed row,
        // yields no child.
        const QPoint at = grid->viewport()->mapFromGlobal(QPoint(x, y));
        const int row = grid->rowAt(at.y());
        const int col = grid->columnAt(at.x());
        if (row < grid->FixedRows() || col < 0)
            return nullptr;
        return cell(row, col);
    }
    QAccessibleInterface* focusChild() const override
    {
        FlexGrid* grid = this->grid();
        // No focus child while the grid lacks focus, the current row is fixed or the current
        // column is hidden.
        if (!grid->hasFocus() || grid->Row() < grid->FixedRows() || grid->isColumnHidden(grid->Col()))
            return nullptr;
        return cell(grid->Row(), grid->Col());
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const std::vector<int> shown = shownColumns(*grid());
        if (row < 0 || row >= rowCount() || column < 0 || column >= int(shown.size()))
            return nullptr;
        // Converts table coordinates to grid ones before looking up the cached cell.
        return cell(row + grid()->FixedRows(), shown[std::size_t(column)]);
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> selected;
        FlexGrid* grid = this->grid();
        // Only rows between Row and RowSel, clipped below the fixed rows and to Rows, are scanned;
        // every shown cell in them is created if needed and asked isSelected.
        const int first = std::max(std::min(grid->Row(), grid->RowSel()), grid->FixedRows());
        const int last = std::max(grid->Row(), grid->RowSel());
        for (int row = first; row <= last && row < grid->Rows(); ++row)
            for (int col : shownColumns(*grid))
                if (QAccessibleInterface* c = cell(row, col); c->tableCellInterface()->isSelected())
                    selected << c;
        return selected;
    }
    QString columnDescription(int column) const override
    {
        // A column's description is the text of its header cell in grid row 0.
        QAccessibleInterface* header = headerCell(column);
        return header ? header->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override { return int(shownColumns(*grid()).size()); }
    // Clamped to 0 for a grid whose fixed rows are all its rows.
    int rowCount() const override { return std::max(grid()->Rows() - grid()->FixedRows(), 0); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        for (int row = 0; row < rowCount(); ++row)
            if (isRowSelected(row))
                rows << row;
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override
    {
        FlexGrid* grid = this->grid();
        const int at = row + grid->FixedRows();
        // Rows count as selected only when the highlight spans whole rows; with FixedRows 1, Row 5
        // and RowSel 3, table rows 2 to 4 are selected.
        return grid->highlightsRows() && at >= std::min(grid->Row(), grid->RowSel())
            && at <= std::max(grid->Row(), grid->RowSel());
    }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override { forgetCells(); }

    // The cell of a grid row and column (a fixed row for a column header), made once.
    QAccessibleInterface* cell(int row, int col) const
    {
        // Row in the high 32 bits and column in the low 32, so row 2, column 3 becomes 2 * 2^32 +
        // 3.
        const quint64 key = (quint64(quint32(row)) << 32) | quint32(col);
        // The cache holds ids, not pointers; the interface is fetched back through QAccessible,
        // which owns it after registration.
        if (const auto it = cells_.constFind(key); it != cells_.cend())
            return QAccessible::accessibleInterface(*it);
        auto* made = new FlexGridCell(grid(), row, col);
        cells_.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    QAccessibleInterface* headerCell(int column) const
    {
        const std::vector<int> shown = shownColumns(*grid());
        // The header text always comes from grid row 0, even with several fixed rows.
        if (grid()->FixedRows() == 0 || column < 0 || column >= int(shown.size()))
            return nullptr;
        return cell(0, shown[std::size_t(column)]);
    }
    int childIndexOf(int row, int col) const
    {
        // The reverse of cellAt: a grid cell to a child index, -1 for a fixed row or a hidden
        // column.
        const int column = tableColumnOf(*grid(), col);
        if (row < grid()->FixedRows() || column < 0)
            return -1;
        return (row - grid()->FixedRows()) * columnCount() + column;
    }

private:
    FlexGrid* grid() const { return static_cast<FlexGrid*>(widget()); }
    void forgetCells()
    {
        // The cache is emptied before the deletions, so a later lookup makes new cells instead of
        // finding deleted ids.
        const QHash<quint64, QAccessible::Id> cells = std::exchange(cells_, {});
        for (const QAccessible::Id id : cells)
            QAccessible::deleteAccessibleInterface(id);
    }

    // Mutable because const lookups create and cache cells; keyed as in cell().
    mutable QHash<quint64, QAccessible::Id> cells_;
    QObject watch_;   // ends the model connections with the interface
};

QList<QAccessibleInterface*> FlexGridCell::columnHeaderCells() const
{
    if (!grid_ || isHeader())
        return {};
    // parent() returns the generic interface, so the cast recovers the table to ask it for the
    // header of this cell's column.
    auto* table = dynamic_cast<FlexGridAccessible*>(parent());
    QAccessibleInterface* header = table ? table->headerCell(columnIndex()) : nullptr;
    return header ? QList<QAccessibleInterface*> {header} : QList<QAccessibleInterface*> {};
}

QAccessibleInterface* gridFactory(const QString& className, QObject* object)
{
    // Only objects of class FlexGrid get an interface; a null answer leaves other widgets to other
    // factories.
    if (className == QLatin1String("FlexGrid") && object && object->isWidgetType())
        return new FlexGridAccessible(static_cast<FlexGrid*>(object));
    return nullptr;
}

} // namespace

namespace flexgrid_accessible {

namespace {

// Whether assistive technology listens, kept up to date so that a grid whose current cell
// moves from cell to cell (as colouring a list does) asks nothing more than this flag.
bool listening = false;

class ListeningObserver final : public QAccessible::ActivationObserver {
public:
    // Keeps listening in step with QAccessible's activation state.
    void accessibilityActiveChanged(bool active) override { listening = active; }
};

} // namespace

void install()
{
    // A static local's initializer runs once, so repeated install calls register the factory and
    // observer only once.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        // Static so the observer lives as long as the program, since QAccessible keeps only its
        // address.
        static ListeningObserver observer;
        QAccessible::installActivationObserver(&observer);
        // Seeded here because the observer hears only later changes.
        listening = QAccessible::isActive();
        return true;
    }();
    Q_UNUSED(installed);
}

void announceCurrentCell(FlexGrid* grid)
{
    // The cheap flag is checked first; nothing is sent unless the grid has focus.
    if (!listening || !QAccessible::isActive() || !grid->hasFocus())
        return;
    auto* table = dynamic_cast<FlexGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
    const int child = table ? table->childIndexOf(grid->Row(), grid->Col()) : -1;
    // A current cell in a fixed row or hidden column has no child index, so nothing is announced.
    if (child < 0)
        return;
    // A focus event naming the child index tells assistive technology which cell became current.
    QAccessibleEvent focus(grid, QAccessible::Focus);
    focus.setChild(child);
    QAccessible::updateAccessibility(&focus);
}

} // namespace flexgrid_accessible
