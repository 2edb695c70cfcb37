/*
 * Records the accessibility events the program sends into the one live AccessEvents through a
 * static update handler. The constructor points the file-wide recorder at itself, installs record
 * as Qt's update handler and asks the platform to switch accessibility on; the destructor undoes
 * these in reverse order. record copies each event's type, object and child, and, where the event
 * has an interface, its name and role. focusNames and lastFocus read the recorded list for focus
 * events, oldest first and newest first.
 */
#include "support/accessevents.h"

#ifdef TARMEL_ACCESSIBILITY_EVENTS
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#endif

namespace testenv {

namespace {

// The instance record writes into; null outside a recorder's life, so events arriving then are
// dropped.
AccessEvents* recorder = nullptr;

// The platform's accessibility switched on or off, as a screen reader's arrival does.
bool switchPlatformAccessibility(bool on)
{
#ifdef TARMEL_ACCESSIBILITY_EVENTS
    if (QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration()) {
        if (QPlatformAccessibility* accessibility = integration->accessibility()) {
            accessibility->setActive(on);
            // Success only when Qt's own state follows the switch.
            return QAccessible::isActive() == on;
        }
    }
#else
    Q_UNUSED(on);
#endif
    // Without the build flag or a platform accessibility, returns false; the constructor and
    // destructor ignore the result.
    return false;
}

} // namespace

bool AccessEvents::available()
{
#ifdef TARMEL_ACCESSIBILITY_EVENTS
    return true;
#else
    return false;
#endif
}

AccessEvents::AccessEvents()
{
    recorder = this;
    QAccessible::installUpdateHandler(&AccessEvents::record);
    switchPlatformAccessibility(true);
}

AccessEvents::~AccessEvents()
{
    switchPlatformAccessibility(false);
    QAccessible::installUpdateHandler(nullptr);
    recorder = nullptr;
}

void AccessEvents::record(QAccessibleEvent* event)
{
    if (!recorder)
        return;
    // Name and role stay empty and NoRole when the event carries no interface.
    HeardEvent heard {event->type(), event->object(), event->child(), {}, QAccessible::NoRole};
    if (QAccessibleInterface* about = event->accessibleInterface()) {
        heard.name = about->text(QAccessible::Name);
        heard.role = about->role();
    }
    recorder->heard_.push_back(heard);
}

QStringList AccessEvents::focusNames() const
{
    QStringList names;
    for (const HeardEvent& heard : heard_)
        if (heard.type == QAccessible::Focus)
            names << heard.name;
    return names;
}

const HeardEvent* AccessEvents::lastFocus() const
{
    for (auto it = heard_.crbegin(); it != heard_.crend(); ++it)
        if (it->type == QAccessible::Focus)
            return &*it;
    return nullptr;
}

} // namespace testenv
