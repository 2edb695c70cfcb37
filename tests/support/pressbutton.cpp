#include "support/pressbutton.h"
#include "controls/xpbutton.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScopeGuard>
#include <QWidget>
#include <algorithm>

namespace testenv {
namespace {

void sendMouse(XPButton* button, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(button->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(button, &event);
}

QString describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    const QString name = widget->objectName();
    return QString::fromLatin1(widget->metaObject()->className()) + (name.isEmpty() ? QString() : " " + name);
}

} // namespace

::testing::AssertionResult pressButton(QWidget* window, const QString& name)
{
    auto* button = window->findChild<XPButton*>(name);
    if (!button)
        return ::testing::AssertionFailure() << "no button " << name.toStdString();
    QWidget* top = button->window();
    if (!top->isVisible())
        top->show();
    top->raise();
    top->activateWindow();
    QApplication::processEvents();   // the window laid out as the user sees it
    if (!button->isVisible())
        return ::testing::AssertionFailure() << name.toStdString() << " is hidden";
    if (!button->isEnabled())
        return ::testing::AssertionFailure() << name.toStdString() << " is disabled";
    const QPoint middle = button->rect().center();
    QWidget* under = top->childAt(button->mapTo(top, middle));
    if (under != button && !button->isAncestorOf(under))
        return ::testing::AssertionFailure()
               << name.toStdString() << " lies under " << describe(under).toStdString();

    // A window larger than the test screen lies partly off it: the user brings the button
    // into view, and the window goes back to its place after the press.
    const QRect screen = top->screen()->geometry();
    const QRect inside = screen.adjusted(40, 40, -40, -40);   // the frame moves with the window
    const QPoint at = button->mapToGlobal(middle);
    const QPoint shift(std::clamp(at.x(), inside.left(), inside.right()) - at.x(),
                       std::clamp(at.y(), inside.top(), inside.bottom()) - at.y());
    const QPointer<QWidget> moved = top;
    const QPoint place = top->pos();
    if (!shift.isNull())
        top->move(place + shift);
    const auto back = qScopeGuard([&] {
        if (moved && !shift.isNull())
            moved->move(place);
    });

    if (!screen.contains(button->mapToGlobal(middle)))
        return ::testing::AssertionFailure() << name.toStdString() << " cannot be brought onto the screen";
    if (QWidget* over = QApplication::widgetAt(button->mapToGlobal(middle)); over && over->window() != top)
        return ::testing::AssertionFailure()
               << name.toStdString() << " lies under another window, " << describe(over->window()).toStdString();

    int clicks = 0;
    const QPointer<XPButton> pressed = button;
    const QMetaObject::Connection counting =
        QObject::connect(button, &XPButton::Click, button, [&clicks] { ++clicks; });
    QCursor::setPos(button->mapToGlobal(middle));
    // The window system's press gives the button the focus first (QApplication does so for
    // a real press only).
    if (button->focusPolicy() & Qt::ClickFocus)
        button->setFocus(Qt::MouseFocusReason);
    sendMouse(button, QEvent::MouseButtonPress, middle);
    if (pressed)
        sendMouse(button, QEvent::MouseButtonRelease, middle);
    // A button that its own click took away at once (with its window) cannot be asked.
    if (!pressed)
        return ::testing::AssertionSuccess();
    QObject::disconnect(counting);
    if (clicks != 1)
        return ::testing::AssertionFailure() << name.toStdString() << " clicked " << clicks << " times";
    return ::testing::AssertionSuccess();
}

} // namespace testenv
