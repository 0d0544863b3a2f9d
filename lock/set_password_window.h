#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class SetPasswordWindow;
}

namespace lock {

class LockStore;

// "加密": the new password typed twice; "加 密" stores it and locks the
// program for its next start.
class SetPasswordWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SetPasswordWindow(LockStore &store, QWidget *parent = nullptr);
    ~SetPasswordWindow() override;

    // Click of "加 密".
    void set_password();

private:
    std::unique_ptr<Ui::SetPasswordWindow> ui_;
    LockStore &store_;
};

} // namespace lock
