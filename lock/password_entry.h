#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

namespace lock {

// Password entries show "*" (their style sheet). Under an application style
// sheet (a colour scheme) the entry's own sheet reaches the style only once
// the entry is polished, and without a StyleChange QLineEdit keeps the bullet
// it took when it was created.
inline void show_stars(QLineEdit *entry)
{
    entry->ensurePolished();
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(entry, &change);
}

} // namespace lock
