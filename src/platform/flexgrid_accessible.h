#pragma once
// What assistive technology is told of a list grid: a table of the rows and columns the
// user sees (the data rows, without the header row, and the columns that are not hidden),
// each column headed by its text in the header row, named by the grid's accessible name or
// by the tab it lies on, and the current cell reported as it moves.

class FlexGrid;

namespace flexgrid_accessible {

// Makes grids answer through the table interface; once per program, before the first query.
void install();

// Tells assistive technology that the grid's current cell has the focus, while the grid has.
void announceCurrentCell(FlexGrid* grid);

} // namespace flexgrid_accessible
