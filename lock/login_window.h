#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class LoginWindow;
}

namespace lock {

class LockStore;

// The password window of a locked program: no frame, no title bar, one
// password entry and "确认密码". It closes only on the right password (after
// on_accepted has shown the main window) or when the window manager, Escape
// or Alt+F4 closes it, which rejects it.
class LoginWindow : public QDialog
{
    Q_OBJECT
public:
    LoginWindow(LockStore &store, std::function<void()> on_accepted, QWidget *parent = nullptr);
    ~LoginWindow() override;

    // Click of "确认密码" (and Enter in the entry).
    void confirm_login();

private:
    std::unique_ptr<Ui::LoginWindow> ui_;
    LockStore &store_;
    std::function<void()> on_accepted_;
};

} // namespace lock
