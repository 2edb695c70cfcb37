#pragma once
// A small button that shows only a picture (the material editor's picture tools). At 16
// pixels the style draws no focus mark of its own, so the button draws one: a dotted frame
// inside its edge while it has the keyboard focus.

#include <QToolButton>

class PictureButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
