#include "tests/support/widgets.h"

#include <QAction>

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

} // namespace test_support
