// The start-up password: the check before the window is shown and the
// "安全设置" menu.
#include "app/main_window.h"

#include "lock/password_lock.h"

bool MainWindow::check_lock_at_startup()
{
    return lock::check_lock_at_startup(this);
}

void MainWindow::on_set_password()
{
    lock::open_set_password();
}

void MainWindow::on_remove_password()
{
    lock::clear_lock();
}
