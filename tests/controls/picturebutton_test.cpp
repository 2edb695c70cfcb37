/*
 * Checks that PictureButton draws a focus mark on its edge only while it holds the keyboard focus.
 * The helper grabs the drawn widget and counts the border pixels that have the button text colour.
 * A plain push button in the same window takes the focus first, gives it to the button, and then
 * takes it back, so the mark must appear and then disappear.
 */
#include "controls/picturebutton.h"
#include "platform/units.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The button's edge pixels drawn in the button text colour.
int markedEdgePixels(QWidget& button)
{
    const QImage drawn = button.grab().toImage();
    const QColor mark = units::color(units::kButtonText);
    int marked = 0;
    // Each corner pixel is visited by both loops, so it counts twice when marked.
    for (int x = 0; x < drawn.width(); ++x)
        for (int y : {0, drawn.height() - 1})
            marked += drawn.pixelColor(x, y) == mark;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x : {0, drawn.width() - 1})
            marked += drawn.pixelColor(x, y) == mark;
    return marked;
}

TEST(PictureButton, ShowsAFocusMarkWhileItHasTheKeyboard)
{
    QWidget window;
    auto* before = new QPushButton("x", &window);
    auto* button = new PictureButton(&window);
    button->setAutoRaise(true);
    button->setGeometry(40, 0, 16, 16);
    window.show();
    // Without an active window, setFocus only records which widget gets the focus later, and
    // hasFocus would stay false.
    QApplication::setActiveWindow(&window);
    before->setFocus();
    EXPECT_EQ(markedEdgePixels(*button), 0);
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    EXPECT_GE(markedEdgePixels(*button), 16);   // a dotted frame: every other pixel of 60
    before->setFocus();
    EXPECT_EQ(markedEdgePixels(*button), 0);
}

} // namespace
