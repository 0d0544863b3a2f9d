#pragma once

#include <QStringList>

class QComboBox;
class QObject;

namespace test_support {

// Triggers the QAction named name among the children of root (a window), as
// its menu entry would. False, with a warning, when there is none.
bool trigger(QObject &root, const char *name);

// The entries of a drop-down's list, in order.
QStringList items(const QComboBox *box);

} // namespace test_support
