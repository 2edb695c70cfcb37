/*
 * Gives each combo box in a window that has an accessible name, but no label naming it, a hidden
 * label carrying that name with the box as its buddy.
 */
#include "platform/boxlabels.h"

#include <QComboBox>
#include <QLabel>

namespace {

bool hasLabel(const QComboBox* box)
{
    const QWidget* parent = box->parentWidget();
    if (!parent)
        return false;
    // Only labels that are direct children of the box's own parent count, so a label elsewhere in
    // the window does not stop a new one being made.
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == box)
            return true;
    return false;
}

} // namespace

void labelNamedComboBoxes(QWidget* window)
{
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        const QString name = box->accessibleName();
        // A box without a parent is skipped, since its label is created as a sibling under that
        // parent.
        if (name.isEmpty() || !box->parentWidget() || hasLabel(box))
            continue;
        auto* label = new QLabel(name, box->parentWidget());
        label->setObjectName(box->objectName() + " label");
        label->hide();
        label->setBuddy(box);
    }
}
