/*
 * Drives a FlexGrid through its own methods and through synthetic mouse, key and wheel events,
 * then checks what it reports against its Qt model, view, rendered pixels and accessibility
 * interface. Sizes and positions pass through the grid's methods in twips and through Qt's in
 * pixels, 15 twips to a pixel in these tests (1500 twips read as 100 pixels). The model and view
 * can take a change of row count only after an event-loop turn, so tests call settle() before
 * reading them. Several tests check that texts and colours set before that turn still show once it
 * comes.
 */
#include "platform/flexgrid.h"
#include "platform/units.h"
#include "support/accessevents.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <vector>
#include <QWheelEvent>
#include <array>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A shown grid of 6 data rows and 4 columns; cell (r, c) holds "r,c".
class FlexGridTest : public ::testing::Test {
protected:
    // setRows(7) counts the header row, which is why 7 rows give 6 data rows and why row 0's "0,c"
    // texts are also the header texts. The grid is shown and settled so each test starts with a
    // laid-out view and a model that has caught up.
    void SetUp() override
    {
        grid.resize(600, 400);
        grid.setCols(4);
        grid.setRows(7);
        for (int r = 0; r < grid.Rows(); ++r)
            for (int c = 0; c < grid.Cols(); ++c)
                grid.setTextMatrix(r, c, QString("%1,%2").arg(r).arg(c));
        grid.show();
        settle();
    }

    // Lets queued events run; the model and view take changes to the row count only after such a
    // turn, as the tests with rows 7 and 8 show.
    static void settle() { QCoreApplication::processEvents(); }

    // Reads a cell through the Qt model, as the view sees it, not through TextMatrix; row and col
    // are the grid's own indices, header row included.
    QVariant role(int row, int col, int role) const
    {
        return grid.model()->data(grid.model()->index(row, col), role);
    }
    QColor back(int row, int col) const { return role(row, col, Qt::BackgroundRole).value<QBrush>().color(); }
    QColor fore(int row, int col) const { return role(row, col, Qt::ForegroundRole).value<QBrush>().color(); }

    // The centre of a data cell in viewport coordinates.
    QPoint cellCentre(int row, int col) const
    {
        return QPoint(grid.columnViewportPosition(col) + grid.columnWidth(col) / 2,
            grid.rowViewportPosition(row) + grid.rowHeight(row) / 2);
    }

    // The event is sent straight to the viewport, so no real pointer is needed; pos is in viewport
    // coordinates and the global point is derived from it.
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, grid.viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    }

    // Presses in column 1 of fromRow and releases in column 2 of toRow with the left button held,
    // so a drag leaves Col 1 and ColSel 2.
    void drag(int fromRow, int toRow)
    {
        mouse(QEvent::MouseButtonPress, cellCentre(fromRow, 1), Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, cellCentre(toRow, 2), Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, cellCentre(toRow, 2), Qt::LeftButton, Qt::NoButton);
    }

    FlexGrid grid;
};

TEST_F(FlexGridTest, RowsAndColsKeepDropAndAppend)
{
    // Lowering to 4 drops rows 4 to 6 with their texts; raising to 6 appends rows 4 and 5 empty,
    // without the dropped texts.
    grid.setRows(4);
    grid.setRows(6);
    EXPECT_EQ(grid.TextMatrix(3, 3), "3,3");
    EXPECT_EQ(grid.TextMatrix(4, 0), "");
    EXPECT_EQ(grid.TextMatrix(5, 3), "");

    // The same for columns: dropping to 2 and raising to 3 leaves column 2 empty.
    grid.setCols(2);
    grid.setCols(3);
    EXPECT_EQ(grid.TextMatrix(2, 1), "2,1");
    EXPECT_EQ(grid.TextMatrix(2, 2), "");
    grid.setTextMatrix(2, 2, "x");   // nothing of the dropped column comes back with it
    EXPECT_EQ(grid.TextMatrix(2, 2), "x");

    settle();
    EXPECT_EQ(grid.model()->rowCount(), 6);
    EXPECT_EQ(grid.model()->columnCount(), 3);
}

// Row 5 and RowSel 6 lie beyond a one-row grid, so both fall to the header row 0; raising the
// count again does not move them back down.
TEST_F(FlexGridTest, LoweringRowsMovesTheCurrentCellIntoTheGrid)
{
    grid.setRow(5);
    grid.setRowSel(6);
    grid.setRows(1);
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(grid.RowSel(), 0);
    grid.setRows(2);
    EXPECT_EQ(grid.Row(), 0);
}

TEST_F(FlexGridTest, TextMatrixRoundTripAndRangeErrors)
{
    // A tab is kept as part of the cell's text, unlike AddItem, which splits at tabs.
    grid.setTextMatrix(6, 3, QString::fromUtf8("Ποσότητα\t1,5"));
    EXPECT_EQ(grid.TextMatrix(6, 3), QString::fromUtf8("Ποσότητα\t1,5"));
    EXPECT_EQ(role(6, 3, Qt::DisplayRole).toString(), grid.TextMatrix(6, 3));

    // A row's texts are held together: a long cell, a cell emptied and the cells after them
    // read back as written.
    const QString pasted(70000, u'Ω');
    grid.setTextMatrix(5, 1, pasted);
    grid.setTextMatrix(5, 2, QString());
    EXPECT_EQ(grid.TextMatrix(5, 1), pasted);
    EXPECT_EQ(grid.TextMatrix(5, 2), "");
    EXPECT_EQ(grid.TextMatrix(5, 3), "5,3");
    EXPECT_EQ(grid.TextMatrix(5, 0), "5,0");

    // Row 7 and column 4 are one past the last of 7 rows and 4 columns; reads, writes and moving
    // the current cell all throw there.
    const std::pair<int, int> outside[] = {{-1, 0}, {7, 0}, {0, -1}, {0, 4}};
    for (const auto& [row, col] : outside) {
        EXPECT_THROW(grid.TextMatrix(row, col), std::out_of_range) << row << "," << col;
        EXPECT_THROW(grid.setTextMatrix(row, col, "x"), std::out_of_range) << row << "," << col;
    }
    EXPECT_THROW(grid.setRow(7), std::out_of_range);
    EXPECT_THROW(grid.setCol(4), std::out_of_range);
    EXPECT_THROW(grid.ColWidth(4), std::out_of_range);
}

// A row written or coloured in one step reads as if written or coloured cell by cell, and
// the current cell stays put (a refill colours thousands of rows).
TEST_F(FlexGridTest, RowInOneStepMatchesCellByCellAndKeepsTheCurrentCell)
{
    grid.setRow(5);
    grid.setCol(3);
    // Counts RowColChange; zero afterwards shows that neither row-wide call moved the current
    // cell.
    const QSignalSpy moves(&grid, &FlexGrid::RowColChange);
    const QColor white = back(2, 3);

    // Two texts fill columns 0 and 1, and columns 2 and 3 are emptied rather than kept, as the
    // expected texts below show.
    grid.setRowTexts(2, {"a", QString::fromUtf8("Υλικό")});
    // first and last are inclusive column indices, so 0 to 2 colours three cells. With first 2 and
    // last 1 the range is empty: it colours nothing and does not throw.
    grid.setRowBackColor(2, 0, 2, units::RGB(255, 128, 128));
    grid.setRowBackColor(3, 2, 1, units::RGB(255, 128, 128));

    const QString texts[] = {"a", QString::fromUtf8("Υλικό"), QString(), QString()};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(grid.TextMatrix(2, c), texts[c]) << c;
        EXPECT_EQ(role(2, c, Qt::DisplayRole).toString(), texts[c]) << c;
        EXPECT_EQ(back(2, c), c <= 2 ? QColor(255, 128, 128) : white) << c;
        EXPECT_EQ(back(3, c), white) << "an empty column range colours nothing: " << c;
    }
    EXPECT_EQ(grid.TextMatrix(3, 0), "3,0");
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(moves.count(), 0);
    grid.setRow(2);
    grid.setCol(1);
    EXPECT_EQ(grid.CellBackColor(), units::RGB(255, 128, 128));

    // Rows not yet shown take both once they are.
    grid.setRows(9);
    grid.setRowTexts(8, {"x"});
    grid.setRowBackColor(8, 0, 3, units::RGB(255, 192, 128));
    settle();
    EXPECT_EQ(role(8, 0, Qt::DisplayRole).toString(), "x");
    EXPECT_EQ(back(8, 3), QColor(255, 192, 128));

    // Row 9 is past 9 rows, and five texts are more than 4 columns. The ranges that throw have a
    // bad row, a negative first or a last of 4; the empty range above, by contrast, was accepted.
    EXPECT_THROW(grid.setRowTexts(9, {"x"}), std::out_of_range);
    EXPECT_THROW(grid.setRowTexts(1, {"a", "b", "c", "d", "e"}), std::out_of_range);
    const std::array<std::array<int, 3>, 3> outside {{{9, 0, 1}, {1, -1, 1}, {1, 0, 4}}};
    for (const auto& [row, first, last] : outside)
        EXPECT_THROW(grid.setRowBackColor(row, first, last, 0), std::out_of_range) << row << "," << first << "," << last;
}

// Widths are in twips, 15 to a pixel here: 1500 gives 100 pixels and 700 gives 47 (46.67 rounded).
// A width of 1 or 0 hides the column while ColWidth still reads back 1, and a later real width
// shows it again at 3000 / 15 = 200 pixels.
TEST_F(FlexGridTest, ColWidthInTwipsAndWidthOneHides)
{
    grid.setColWidth(0, 1500);
    grid.setColWidth(1, 1);
    grid.setColWidth(2, 0);
    grid.setColWidth(3, 700);
    EXPECT_EQ(grid.ColWidth(0), 1500);
    EXPECT_EQ(grid.ColWidth(1), 1);
    EXPECT_EQ(grid.ColWidth(3), 700);
    EXPECT_EQ(grid.columnWidth(0), 100);
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_EQ(grid.columnWidth(3), 47);

    grid.setColWidth(1, 3000);
    EXPECT_FALSE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.columnWidth(1), 200);
}

TEST_F(FlexGridTest, ColAlignmentIsVerticallyCentred)
{
    // Codes 1, 4 and 7 map to left, centre and right; each also carries vertical centring in the
    // model's alignment role.
    const std::pair<int, Qt::Alignment> cases[] = {
        {1, Qt::AlignLeft | Qt::AlignVCenter},
        {4, Qt::AlignHCenter | Qt::AlignVCenter},
        {7, Qt::AlignRight | Qt::AlignVCenter},
    };
    for (const auto& [code, alignment] : cases) {
        grid.setColAlignment(2, code);
        EXPECT_EQ(grid.ColAlignment(2), code);
        EXPECT_EQ(Qt::Alignment(role(3, 2, Qt::TextAlignmentRole).toInt()), alignment) << code;
    }
}

TEST_F(FlexGridTest, CellColoursApplyToTheCurrentCellOnly)
{
    // The default background of a data cell, read before any colouring, for comparison.
    const QColor white = back(2, 2);
    grid.setRow(2);
    grid.setCol(1);
    grid.setCellBackColor(units::RGB(255, 128, 128));
    grid.setRow(0);
    grid.setCol(3);
    // Colour values keep red in the low byte, so the model reads 0x0000FF back as pure red.
    grid.setCellForeColor(0x0000FF);

    EXPECT_EQ(back(2, 1), QColor(255, 128, 128));
    EXPECT_EQ(back(2, 2), white);
    EXPECT_EQ(back(1, 1), white);
    EXPECT_EQ(back(3, 1), white);
    EXPECT_EQ(fore(0, 3), QColor(255, 0, 0));
    EXPECT_EQ(fore(0, 2), QColor(0, 0, 0));
    EXPECT_EQ(back(0, 2), units::color(units::kButtonFace)) << "fixed row drawn grey";

    EXPECT_EQ(grid.CellForeColor(), 0x0000FFu);
    grid.setRow(2);
    grid.setCol(1);
    EXPECT_EQ(grid.CellBackColor(), units::RGB(255, 128, 128));
    grid.setCol(2);
    EXPECT_EQ(grid.CellBackColor(), 0u) << "0 reads back for the default colour";

    grid.setCol(1);
    grid.setCellBackColor(0);
    EXPECT_EQ(back(2, 1), white) << "0 restores the default";
}

TEST_F(FlexGridTest, ColouringRowsNotYetShownAppliesOnceTheyAre)
{
    // Row 8 is new and is coloured before the event loop runs; after settle() the view must show
    // the colour held for it.
    grid.setRows(9);
    grid.setRow(8);
    grid.setCol(0);
    grid.setCellBackColor(units::RGB(255, 192, 128));
    settle();
    EXPECT_EQ(back(8, 0), QColor(255, 192, 128));
}

TEST_F(FlexGridTest, SettingRowOrColCollapsesTheSelection)
{
    // setRowSel and setColSel come after setRow because setting Row or Col resets the selection to
    // the current cell. setCol(2) below does just that: RowSel goes back to 3 and ColSel to 2.
    grid.setRow(3);
    grid.setRowSel(1);
    grid.setColSel(3);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.RowSel(), 1);
    EXPECT_EQ(grid.ColSel(), 3);
    grid.setCol(2);
    EXPECT_EQ(grid.RowSel(), 3);
    EXPECT_EQ(grid.ColSel(), 2);
}

TEST_F(FlexGridTest, DraggingSetsRowSelInTheDragDirection)
{
    // Row and Col stay where the press was, and RowSel and ColSel follow the release, so dragging
    // up from 5 to 3 leaves RowSel below Row in number.
    drag(2, 4);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.RowSel(), 4);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.ColSel(), 2);

    drag(5, 3);
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(grid.RowSel(), 3);
}

TEST_F(FlexGridTest, SelectionHighlightSparesTheCurrentCell)
{
    drag(2, 4);
    // The rendered selection is compared against the colour units::color gives for this value.
    const QColor highlight = units::color(0x8000000D);
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    grid.viewport()->render(&image);
    // Samples a pixel inside the cell, two pixels in from its top-left corner.
    const auto pixel = [&](int row, int col) {
        return image.pixelColor(grid.columnViewportPosition(col) + 2, grid.rowViewportPosition(row) + 2);
    };
    // The drag covered rows 2 to 4 and columns 1 to 2. All of it is highlighted except (2,1), the
    // current cell, and row 5 lies outside.
    EXPECT_EQ(pixel(3, 1), highlight);
    EXPECT_EQ(pixel(4, 2), highlight);
    EXPECT_NE(pixel(2, 1), highlight);
    EXPECT_NE(pixel(5, 1), highlight);
}

TEST_F(FlexGridTest, MouseDownReportsTwipsWithTheClickedCellCurrent)
{
    int rowAtMouseDown = -1;
    std::vector<std::array<int, 4>> down;
    int clicks = 0;
    // Row is read inside the handler to show that the clicked cell is already current when
    // MouseDown fires.
    QObject::connect(&grid, &FlexGrid::MouseDown, [&](int button, int shift, int x, int y) {
        rowAtMouseDown = grid.Row();
        down.push_back({button, shift, x, y});
    });
    QObject::connect(&grid, &FlexGrid::Click, [&] { ++clicks; });

    const QPoint pos = cellCentre(3, 2);
    mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);

    ASSERT_EQ(down.size(), 1u);
    // MouseDown reports x and y in twips from the grid widget's corner, not the viewport's, so the
    // point is mapped before converting; button 1 is the left button and shift 0 means no
    // modifiers.
    const QPoint inGrid = grid.viewport()->mapTo(&grid, pos);
    EXPECT_EQ(down[0], (std::array<int, 4> {1, 0, units::tw(inGrid.x()), units::tw(inGrid.y())}));
    EXPECT_EQ(rowAtMouseDown, 3);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FlexGridTest, MouseRowAndColTellTheCellUnderThePointer)
{
    struct Case {
        QPoint pos;
        Qt::MouseButton button;
        int row, col;
    } const cases[] = {
        {cellCentre(4, 1), Qt::RightButton, 4, 1},   // a right click moves no current cell
        {cellCentre(6, 3) + QPoint(0, 100), Qt::LeftButton, -1, 3},   // below the last row
        {cellCentre(2, 3) + QPoint(200, 0), Qt::LeftButton, 2, -1},   // right of the last column
    };
    // MouseRow and MouseCol are read while the button is still down; -1 marks a point outside any
    // row or column.
    for (const Case& c : cases) {
        mouse(QEvent::MouseButtonPress, c.pos, c.button, c.button);
        EXPECT_EQ(grid.MouseRow(), c.row);
        EXPECT_EQ(grid.MouseCol(), c.col);
        mouse(QEvent::MouseButtonRelease, c.pos, c.button, Qt::NoButton);
    }
    // Row is still 1, so neither the right click on row 4 nor the left click beside row 2 made
    // those rows current.
    EXPECT_EQ(grid.Row(), 1);
    // A move with no button held also updates MouseRow and MouseCol.
    mouse(QEvent::MouseMove, cellCentre(5, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(grid.MouseRow(), 5);
    EXPECT_EQ(grid.MouseCol(), 0);
}

TEST_F(FlexGridTest, TopRowOfAGridWithoutDataRowsStaysPut)
{
    // With only the header row, TopRow 1 is accepted and kept though row 1 does not exist; with
    // three rows, 5 is out of range and throws.
    grid.setRows(1);
    grid.setTopRow(1);
    EXPECT_EQ(grid.TopRow(), 1);
    grid.setRows(3);
    EXPECT_THROW(grid.setTopRow(5), std::out_of_range);
}

TEST_F(FlexGridTest, HeaderRowStaysFixedWhileScrolling)
{
    // 315 twips make the header row 21 pixels high. Row 0 is drawn by the horizontal header, so it
    // stays in place while TopRow 200 scrolls the data, and the viewport begins on the next pixel
    // below it.
    grid.setRowHeight(0, 315);
    grid.setRows(400);
    grid.setTopRow(200);
    EXPECT_EQ(grid.TopRow(), 200);
    settle();

    QWidget* header = grid.horizontalHeader();
    EXPECT_FALSE(grid.verticalHeader()->isVisible());
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->height(), 21);
    EXPECT_EQ(grid.viewport()->y(), header->geometry().bottom() + 1);

    QImage image(header->size(), QImage::Format_RGB32);
    header->render(&image);
    // The header is painted in the button-face colour at the middle of its first column.
    EXPECT_EQ(image.pixelColor(grid.columnWidth(0) / 2, 10), units::color(units::kButtonFace));

    std::vector<int> downY;
    QObject::connect(&grid, &FlexGrid::MouseDown, [&](int, int, int, int y) { downY.push_back(y); });
    // The press goes to the header's own viewport, and the grid still raises MouseDown.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), header->mapToGlobal(QPoint(5, 5)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.horizontalHeader()->viewport(), &press);
    ASSERT_EQ(downY.size(), 1u);
    EXPECT_LE(downY[0], grid.RowHeight(0)) << "header click reads as y within the header row";
}

// The table told to assistive technology holds the rows and columns the user sees: the
// data rows, headed by the header row, in the columns that are not hidden.
TEST_F(FlexGridTest, AssistiveTechnologyReadsTheRowsAndColumnsShown)
{
    // With column 2 hidden the table shows grid columns 0, 1 and 3. Row 0 serves as their headers
    // rather than as a table row, so 6 data rows by 3 columns make 18 children.
    grid.setTextMatrix(0, 1, "Κωδικός");
    grid.setColWidth(2, 1);   // hidden
    grid.setAccessibleName("Υλικά");
    settle();
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::Table);
    EXPECT_EQ(access->text(QAccessible::Name), "Υλικά");
    QAccessibleTableInterface* table = access->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 6);
    EXPECT_EQ(table->columnCount(), 3);
    EXPECT_EQ(access->childCount(), 18);

    const QStringList headers {"0,0", "Κωδικός", "0,3"};
    const QStringList firstRow {"1,0", "1,1", "1,3"};
    // Table row 0 is grid row 1 and table column c is the c-th shown column, so for this row the
    // child index equals c; each cell's header is the row-0 text of the same grid column.
    for (int c = 0; c < 3; ++c) {
        QAccessibleInterface* cell = table->cellAt(0, c);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), firstRow[c]);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 0);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), c);
        EXPECT_EQ(access->indexOfChild(cell), c);
        EXPECT_EQ(access->child(c), cell);
        const QList<QAccessibleInterface*> header = cell->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(header.size(), 1) << c;
        EXPECT_EQ(header.front()->text(QAccessible::Name), headers[c]) << c;
        EXPECT_EQ(table->columnDescription(c), headers[c]);
    }
    // Table cell (5, 2) is grid row 6, column 3; table row 6 would be grid row 7, past the last,
    // and gives no cell.
    EXPECT_EQ(table->cellAt(5, 2)->text(QAccessible::Name), "6,3");
    EXPECT_EQ(table->cellAt(6, 0), nullptr);

    // A refill: the cells told of are those of the new rows.
    grid.setRows(1);
    grid.setRows(3);
    grid.setTextMatrix(1, 3, "new");
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->cellAt(0, 2)->text(QAccessible::Name), "new");
}

TEST_F(FlexGridTest, AGridWithoutANameIsNamedByItsTab)
{
    QTabWidget tabs;
    auto* page = new QWidget;
    tabs.addTab(page, "Χωρίς έλεγχο");
    // The grid has no accessible name of its own, so the label of the tab holding its parent page
    // becomes its name.
    auto* inTab = new FlexGrid(page);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(inTab)->text(QAccessible::Name), "Χωρίς έλεγχο");
}

// Moving the current cell by key is heard as the focus on that cell.
TEST_F(FlexGridTest, TheCurrentCellIsHeardAsTheKeysMoveIt)
{
    if (!testenv::AccessEvents::available())
        GTEST_SKIP() << "accessibility events cannot be switched on in this build";
    // With column 1 hidden, Right and Left step over it, and the child index counts shown columns
    // only.
    grid.setColWidth(1, 1);   // hidden
    QApplication::setActiveWindow(&grid);
    // Focus is cleared, then set again once AccessEvents is listening, so the focus on the current
    // cell (1,0) is heard.
    grid.clearFocus();
    testenv::AccessEvents heard;
    grid.setFocus();
    settle();
    ASSERT_NE(heard.lastFocus(), nullptr);
    EXPECT_EQ(heard.lastFocus()->name, "1,0");
    struct Step {
        Qt::Key key;
        QString cell;
        int child;   // row * 3 shown columns + shown column
    } const steps[] {{Qt::Key_Down, "2,0", 3}, {Qt::Key_Right, "2,2", 4}, {Qt::Key_End, "6,2", 16},
                     {Qt::Key_Left, "6,0", 15}};
    // Down goes from (1,0) to (2,0), child 1*3+0 = 3. Right skips the hidden column to (2,2),
    // child 3+1 = 4. End keeps column 2 and goes to the last row, child 5*3+1 = 16. Left skips
    // back to (6,0), child 15.
    for (const Step& step : steps) {
        heard.clear();
        QTest::keyClick(&grid, step.key);
        const testenv::HeardEvent* focus = heard.lastFocus();
        ASSERT_NE(focus, nullptr) << step.cell.toStdString();
        EXPECT_EQ(focus->object, &grid);
        EXPECT_EQ(focus->child, step.child);
        EXPECT_EQ(focus->name, step.cell);
        EXPECT_EQ(focus->role, QAccessible::Cell);
    }
    // The interface's focus child follows the last move.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&grid)->focusChild()->text(QAccessible::Name), "6,0");
}

TEST_F(FlexGridTest, WheelIsLeftToTheWindow)
{
    // 300 rows are enough to scroll, so TopRow staying 1 shows that the wheel did not scroll the
    // grid.
    grid.setRows(300);
    settle();
    const QPoint pos(20, 40);
    QWheelEvent wheel(pos, grid.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
    EXPECT_FALSE(wheel.isAccepted()) << "an ignored wheel goes on to the parent window";
    EXPECT_EQ(grid.TopRow(), 1);
}

TEST_F(FlexGridTest, RemoveItemRules)
{
    // Removing row 2 moves the rows below it up and Rows drops from 7 to 6, so 6 is now one past
    // the end.
    grid.RemoveItem(2);
    EXPECT_EQ(grid.Rows(), 6);
    EXPECT_EQ(grid.TextMatrix(2, 0), "3,0");
    EXPECT_THROW(grid.RemoveItem(6), std::out_of_range);
    EXPECT_THROW(grid.RemoveItem(-1), std::out_of_range);
    EXPECT_THROW(grid.RemoveItem(0), std::out_of_range) << "the header row stays";

    // Removing from the end down to two rows leaves the header and row 1; removing that last data
    // row throws and keeps it.
    while (grid.Rows() > 2)
        grid.RemoveItem(grid.Rows() - 1);
    EXPECT_THROW(grid.RemoveItem(1), std::out_of_range) << "the last row below the header stays";
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 0), "1,0");
}

TEST_F(FlexGridTest, RemovingSelectedRowsFromTheBottomUp)
{
    grid.setRow(2);
    grid.setRowSel(4);
    // Removal goes from the bottom up, so the rows still to go keep their indexes. Rows 4, 3 and 2
    // go, and the former row 5 moves to 2.
    for (int r = grid.RowSel(); r >= grid.Row(); --r)
        grid.RemoveItem(r);
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.TextMatrix(2, 0), "5,0");
    settle();
    EXPECT_EQ(grid.model()->rowCount(), 4);
}

// A run leaves the rows, their heights and the view as RemoveItem on each row from the
// bottom up does, with one removal notice; rows added since the last event-loop turn too.
TEST_F(FlexGridTest, RemovingARunMatchesRemovingItsRowsFromTheBottomUp)
{
    // One entry per row, column 0's text with the row height, so a row that moved must carry its
    // own height with it.
    const auto column = [](const FlexGrid& g) {
        QStringList texts;
        for (int r = 0; r < g.Rows(); ++r)
            texts << g.TextMatrix(r, 0) + "/" + QString::number(g.RowHeight(r));
        return texts;
    };
    // The runs cover every data row (1..8, where RemoveItem stops at the last data row and
    // throws), single rows at either end, an empty run (5..4), and runs that reach the rows added
    // after the last settle.
    const std::pair<int, int> runs[] = {{2, 4}, {1, 8}, {1, 1}, {8, 8}, {3, 8}, {5, 4}, {6, 7}};
    for (const auto& [first, last] : runs) {
        SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
        FlexGrid one;
        FlexGrid run;
        for (FlexGrid* g : {&one, &run}) {
            g->setRows(7);
            g->show();
            settle();
            g->setRows(9);   // two rows the view has not heard of yet
            for (int r = 0; r < g->Rows(); ++r) {
                g->setTextMatrix(r, 0, QString::number(r));
                // Heights of 240 + 15r twips differ by one pixel a row, so a row left with the
                // wrong height shows in both checks.
                g->setRowHeight(r, 240 + 15 * r);
            }
            g->setRow(1);
            g->setRowSel(8);
        }
        // The reference removes from last down to first and ignores the throw when one data row is
        // left; for 1..8 it leaves rows 0 and 1 reading "0" and "1".
        for (int r = last; r >= first; --r) {
            try {
                one.RemoveItem(r);
            } catch (const std::out_of_range&) {
            }
        }
        int removals = 0;
        // Counts the model's removal notices; a run may send one at most.
        QObject::connect(run.model(), &QAbstractItemModel::rowsRemoved, [&removals] { ++removals; });
        run.RemoveItems(first, last);
        EXPECT_LE(removals, 1);
        EXPECT_EQ(column(run), column(one));
        EXPECT_EQ(run.RowSel(), one.RowSel());
        settle();
        ASSERT_EQ(run.model()->rowCount(), run.Rows());
        // After settle, the view's pixel heights of the remaining data rows must match the
        // reference's.
        for (int r = 1; r < run.Rows(); ++r)
            EXPECT_EQ(run.rowHeight(r), one.rowHeight(r)) << r;
    }
    // A run that starts at the header row, or one that reaches row 7 of a 7-row grid, throws and
    // removes nothing.
    EXPECT_THROW(grid.RemoveItems(0, 2), std::out_of_range) << "the header row stays";
    EXPECT_THROW(grid.RemoveItems(2, 7), std::out_of_range);
    EXPECT_EQ(grid.Rows(), 7);
}

TEST_F(FlexGridTest, ClearEmptiesTextsAndColoursAndKeepsTheSize)
{
    grid.setRow(1);
    grid.setCol(1);
    grid.setCellBackColor(units::RGB(255, 128, 128));
    const QColor white = back(1, 2);
    // Clear keeps 7 rows and 4 columns and empties every text, header row included. It also drops
    // cell colours, so CellBackColor reads 0.
    grid.Clear();
    EXPECT_EQ(grid.Rows(), 7);
    EXPECT_EQ(grid.Cols(), 4);
    EXPECT_EQ(grid.TextMatrix(0, 0), "");
    EXPECT_EQ(grid.TextMatrix(6, 3), "");
    EXPECT_EQ(back(1, 1), white);
    EXPECT_EQ(grid.CellBackColor(), 0u);

    // Cells written afterwards hold only what is written.
    grid.setTextMatrix(0, 0, "A");
    grid.setTextMatrix(2, 1, "b");
    EXPECT_EQ(grid.TextMatrix(0, 0), "A");
    EXPECT_EQ(grid.TextMatrix(2, 0), "");
    EXPECT_EQ(grid.TextMatrix(2, 1), "b");
}

TEST_F(FlexGridTest, AddItemSplitsAtTabs)
{
    // Five tab-separated fields go into 4 columns: the fifth is dropped without error, unlike
    // setRowTexts, and the row is appended as row 7.
    grid.AddItem("a\tb\tc\td\te");
    EXPECT_EQ(grid.Rows(), 8);
    EXPECT_EQ(grid.TextMatrix(7, 0), "a");
    EXPECT_EQ(grid.TextMatrix(7, 3), "d");
    // With an index the row is inserted there, and the old row 2 moves down to 3.
    grid.AddItem("x", 2);
    EXPECT_EQ(grid.TextMatrix(2, 0), "x");
    EXPECT_EQ(grid.TextMatrix(3, 0), "2,0");
    EXPECT_THROW(grid.AddItem("y", 10), std::out_of_range);
}

TEST_F(FlexGridTest, RefillRaisingRowsOneAtATime)
{
    // A refill as code that raises Rows one at a time does it. setRows(1) and then 2 empties the
    // old data, each record is written before one blank row is added after it, and the trailing
    // blank row is cut at the end.
    const int records = 2500;
    grid.setRows(1);
    grid.setRows(2);
    for (int r = 1; r <= records; ++r) {
        grid.setTextMatrix(r, 0, QString::number(r));
        grid.setRowHeight(r, 315);
        // Every seventh row is coloured through the current cell; the last multiple of 7 up to
        // 2500 is 2499, so Row ends there.
        if (r % 7 == 0) {
            grid.setRow(r);
            grid.setCol(1);
            grid.setCellBackColor(units::RGB(255, 128, 128));
        }
        grid.setRows(r + 2);
    }
    grid.setRows(grid.Rows() - 1);

    EXPECT_EQ(grid.Rows(), records + 1);
    EXPECT_EQ(grid.TextMatrix(records, 0), QString::number(records));
    EXPECT_EQ(grid.TextMatrix(1, 1), "") << "old cells went with the refill";
    EXPECT_EQ(grid.Row(), 2499) << "the last coloured row";
    settle();
    EXPECT_EQ(grid.model()->rowCount(), records + 1);
    // 315 twips is 21 pixels.
    EXPECT_EQ(grid.rowHeight(records), 21);
    EXPECT_EQ(back(7, 1), QColor(255, 128, 128));
    EXPECT_NE(back(8, 1), QColor(255, 128, 128));
}

TEST_F(FlexGridTest, CellRectangleInTwips)
{
    grid.setColWidth(0, 1500);
    grid.setColWidth(1, 3000);
    grid.setRowHeight(0, 315);
    grid.setRowHeight(1, 315);
    grid.setRow(1);
    grid.setCol(0);
    // CellLeft and CellTop are in twips. The step from column 0 to 1 is column 0's 1500 twips, and
    // column 1 starts at the viewport's x plus column 0's 100 pixels, converted by units::tw.
    const int left0 = grid.CellLeft();
    const int top1 = grid.CellTop();
    grid.setCol(1);
    EXPECT_EQ(grid.CellLeft() - left0, 1500);
    EXPECT_EQ(grid.CellWidth(), 3000);
    EXPECT_EQ(grid.CellHeight(), 315);
    EXPECT_EQ(grid.CellLeft(), units::tw(grid.viewport()->x() + 100));
    grid.setRow(0);
    EXPECT_EQ(top1 - grid.CellTop(), 315);
    EXPECT_EQ(grid.RowHeight(0), 315);
}

} // namespace
