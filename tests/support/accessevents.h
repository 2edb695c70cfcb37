#pragma once
// What assistive technology hears: every accessibility event the program sends while the
// recorder lives, with the name of the object (or the child) it is about.

#include <QAccessible>
#include <QString>
#include <QVector>

namespace testenv {

struct HeardEvent {
    QAccessible::Event type;
    QObject* object;
    int child;          // -1 for the object itself
    QString name;       // of the child where there is one
    QAccessible::Role role;
};

// Turns accessibility on (as a screen reader does) for the life of the recorder. Where the
// build cannot switch it on, available() is false and tests of what is heard skip.
class AccessEvents {
public:
    static bool available();

    AccessEvents();
    ~AccessEvents();
    AccessEvents(const AccessEvents&) = delete;
    AccessEvents& operator=(const AccessEvents&) = delete;

    const QVector<HeardEvent>& heard() const { return heard_; }
    // The focus events in order, as their names.
    QStringList focusNames() const;
    const HeardEvent* lastFocus() const;
    void clear() { heard_.clear(); }

private:
    static void record(QAccessibleEvent* event);
    QVector<HeardEvent> heard_;
};

} // namespace testenv
