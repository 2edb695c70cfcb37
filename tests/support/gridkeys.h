#pragma once
// Driving a list from the keyboard as a user does: keys go to whatever has the focus.

#include <QString>
#include <Qt>

class FlexGrid;
class QLineEdit;

namespace testenv {

// A key as the keyboard gives it: pressed on what has the focus, released on what has it then.
void pressAtFocus(Qt::Key key, const QString& text = {});

// Moves the focused grid's current cell to (row, col) with the arrow keys.
void moveByKeys(const FlexGrid& grid, int row, int col);

// Return, and then F2, on the cell (row, col) opens the editor a click opens, with the
// cell's text selected; a digit typed there goes into the cell, and Return closes the editor
// and gives the keyboard back to the grid. Check with ASSERT_NO_FATAL_FAILURE.
void editCellByKeys(FlexGrid& grid, const QLineEdit& editor, int row, int col);

} // namespace testenv
