/*
 * Finds a window's action by its object name and triggers it as its menu entry would, and lists a
 * drop-down's entries in order.
 */
#include "tests/support/widgets.h"

#include <QAction>
#include <QComboBox>

namespace test_support {

bool trigger(QObject &root, const char *name)
{
    auto *action = root.findChild<QAction *>(QString::fromLatin1(name));
    if (!action) {
        qWarning("no action %s", name);
        return false;
    }
    action->trigger();
    return true;
}

QStringList items(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

} // namespace test_support
