#pragma once
// The process's free heap given back to the system.

class QObject;

namespace heap {

// Once object is gone, the memory the C library keeps free for later allocations goes back
// to the system: a window that held a long list leaves the process about as large as it was
// before the window opened, instead of keeping the room of its rows.
void giveBackWhenGone(QObject* object);

} // namespace heap
