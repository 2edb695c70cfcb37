/*
 * Drives a FlexGrid only through key events sent to whichever widget has focus, as a user would:
 * pressAtFocus sends a press then a release, moveByKeys steps the current cell with arrow keys,
 * and editCellByKeys opens the editor with Return and then with F2, types one digit and commits
 * each with Return, checking focus and text at every stage.
 */
#include "support/gridkeys.h"
#include "platform/flexgrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace testenv {

void pressAtFocus(Qt::Key key, const QString& text)
{
    for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
}

void moveByKeys(const FlexGrid& grid, int row, int col)
{
    // Bounded by the row count, so a grid that ignores the keys ends the loop and the assert
    // fails; moving from row 1 to row 3 takes two Down presses.
    for (int i = 0; i < grid.Rows() && grid.Row() != row; ++i)
        pressAtFocus(grid.Row() < row ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(grid.Row(), row);
    for (int i = 0; i < grid.Cols() && grid.Col() != col; ++i)
        pressAtFocus(grid.Col() < col ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_EQ(grid.Col(), col);
}

void editCellByKeys(FlexGrid& grid, const QLineEdit& editor, int row, int col)
{
    grid.setFocus();
    ASSERT_NO_FATAL_FAILURE(moveByKeys(grid, row, col));
    const struct {
        Qt::Key key;
        Qt::Key digit;
        QString typed;
    } steps[] {{Qt::Key_Return, Qt::Key_7, "7"}, {Qt::Key_F2, Qt::Key_9, "9"}};
    for (const auto& step : steps) {
        pressAtFocus(step.key);
        ASSERT_FALSE(editor.isHidden()) << step.typed.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), &editor);
        // The editor opens with the cell's whole text selected, so the digit replaces it: after
        // the Return step the cell holds "7", which the F2 step must select and replace with "9".
        EXPECT_EQ(editor.selectedText(), grid.TextMatrix(row, col));
        pressAtFocus(step.digit, step.typed);
        EXPECT_EQ(grid.TextMatrix(row, col), step.typed);
        pressAtFocus(Qt::Key_Return);
        EXPECT_TRUE(editor.isHidden());
        EXPECT_EQ(QApplication::focusWidget(), &grid);
    }
}

} // namespace testenv
