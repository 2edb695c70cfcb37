#pragma once
// Pressing a window's buttons as a user does: a left click in the middle of the button with
// the pointer over it, so the button's own Click comes through whatever the window connected
// to it. A button that a user could not press (hidden, behind a frame or another control,
// disabled) is not pressed, and the test is told why.

#include <QString>
#include <gtest/gtest.h>

class QWidget;

namespace testenv {

// Presses the button of `window` named `name` (its designer name: "XPButton3", "Command2(0)"),
// showing the window first if it is not shown yet. Fails when there is no such button, when a
// user could not press it, or when the press brought no Click.
::testing::AssertionResult pressButton(QWidget* window, const QString& name);

} // namespace testenv
