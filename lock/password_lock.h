#pragma once

class QWidget;

// The start-up password as the main window uses it.
namespace lock {

class LockStore;

// The first step of the start-up, while main_window is still hidden.
// Unlocked: shows main_window at once. Locked: LoginWindow, modal, which
// shows main_window on the right password. False when LoginWindow was
// closed without it: main_window stays hidden and the program must end.
bool check_lock_at_startup(QWidget *main_window, LockStore &store);
bool check_lock_at_startup(QWidget *main_window);

// "安全设置" > "加密".
void open_set_password(LockStore &store);
void open_set_password();

// "安全设置" > "解密": no password asked, whatever the state was.
void clear_lock(LockStore &store);
void clear_lock();

// The overloads without a store use the user's own.

} // namespace lock
