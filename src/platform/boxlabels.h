#pragma once
// Screen readers on this desktop name a combo box by the label that has it as its buddy;
// its own accessible name gives way to the entry it shows. A box that no label names keeps
// its accessible name as the text of a label of its own, hidden, so that it is heard by
// what it chooses rather than by its value.

class QWidget;

// Every combo box inside the window that has an accessible name and no label naming it
// gets such a label. Boxes named by a label beside them are left as they are.
void labelNamedComboBoxes(QWidget* window);
