/*
 * Paints the button as usual, then adds a dotted frame in button-text colour while it has focus.
 */
#include "controls/picturebutton.h"
#include "platform/units.h"

#include <QPainter>

void PictureButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(units::color(units::kButtonText), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
