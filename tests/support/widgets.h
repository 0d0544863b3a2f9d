#pragma once

class QObject;

namespace test_support {

// Triggers the QAction named name among the children of root (a window), as
// its menu entry would. False, with a warning, when there is none.
bool trigger(QObject &root, const char *name);

} // namespace test_support
