/*
 * Carries out the start-up check and the two menu actions of the lock. Each reads the flag afresh
 * from a LockStore and, where needed, opens LoginWindow or SetPasswordWindow as a blocking modal
 * dialog. The overloads without a store build one on the user's default path and forward to the
 * others.
 */
#include "lock/password_lock.h"

#include "lock/lock_messages.h"
#include "lock/lock_store.h"
#include "lock/login_window.h"
#include "lock/password_check.h"
#include "lock/set_password_window.h"
#include "platform_ui/dialogs.h"

#include <QWidget>

namespace lock {

bool check_lock_at_startup(QWidget *main_window, LockStore &store)
{
    if (!is_locked(store.value(flag_name))) {
        main_window->show();
        return true;
    }
    LoginWindow login(store, [main_window] { main_window->show(); });
    return login.exec() == QDialog::Accepted;
}

void open_set_password(LockStore &store)
{
    if (is_locked(store.value(flag_name))) {
        dialogs::show_message(messages::already_locked, messages::notice_title);
        return;
    }
    SetPasswordWindow window(store);
    window.exec();
}

void clear_lock(LockStore &store)
{
    // Only the flag becomes "0": set_value rereads the stored password and writes it back
    // unchanged. "unlocked" is shown only after the file was written; otherwise the message names
    // the store's path.
    if (!store.set_value(flag_name, QStringLiteral("0"))) {
        dialogs::show_message(messages::unlock_not_stored(store.path()), messages::store_error_title);
        return;
    }
    dialogs::show_message(messages::unlocked, messages::notice_title);
}

bool check_lock_at_startup(QWidget *main_window)
{
    LockStore store;
    return check_lock_at_startup(main_window, store);
}

void open_set_password()
{
    LockStore store;
    open_set_password(store);
}

void clear_lock()
{
    LockStore store;
    clear_lock(store);
}

} // namespace lock
