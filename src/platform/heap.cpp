#include "platform/heap.h"

#include <QObject>
#include <QTimer>
#include <malloc.h>

namespace heap {

void giveBackWhenGone(QObject* object)
{
    // Once control is back in the event loop: what the window's parts free after it has gone
    // (its model, objects deleted later) is free by then too.
    QObject::connect(object, &QObject::destroyed, [] { QTimer::singleShot(0, [] { malloc_trim(0); }); });
}

} // namespace heap
