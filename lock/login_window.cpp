/*
 * Runs the password prompt of a locked program. The constructor wires the confirm button to
 * confirm_login, which compares the typed text with the stored password. On a match it calls
 * on_accepted and then accepts the dialog; on a wrong entry it clears the field and shows a
 * message, and the dialog stays open.
 */
#include "lock/login_window.h"

#include "ui_login_window.h"

#include "lock/lock_messages.h"
#include "lock/lock_store.h"
#include "lock/password_check.h"
#include "lock/password_entry.h"
#include "platform_ui/dialogs.h"

namespace lock {

LoginWindow::LoginWindow(LockStore &store, std::function<void()> on_accepted, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::LoginWindow>()),
      store_(store),
      on_accepted_(std::move(on_accepted))
{
    ui_->setupUi(this);
    show_stars(ui_->passwordEdit);
    setFixedSize(276, 72);
    setWindowModality(Qt::ApplicationModal);
    connect(ui_->confirmButton, &QPushButton::clicked, this, &LoginWindow::confirm_login);
}

LoginWindow::~LoginWindow() = default;

void LoginWindow::confirm_login()
{
    // Read at every attempt: the store may have been mended by hand meanwhile.
    if (!password_matches(ui_->passwordEdit->text(), store_.value(password_name))) {
        ui_->passwordEdit->clear();
        dialogs::show_message(messages::wrong_password, messages::title_please_note_spaced);
        return;
    }
    // on_accepted_ runs before accept(), so the main window is already shown when exec() returns
    // Accepted. An empty function is skipped, since calling an empty std::function throws.
    if (on_accepted_)
        on_accepted_();
    accept();
}

} // namespace lock
