/*
 * Asks for a new password twice. When both entries agree and are not empty, it stores flag "1" and
 * that password in one write, which locks the program from its next start. On a mismatch or a
 * failed write the window stays open with a message; only a stored lock is announced and closes
 * it.
 */
#include "lock/set_password_window.h"

#include "ui_set_password_window.h"

#include "lock/lock_messages.h"
#include "lock/lock_store.h"
#include "lock/password_check.h"
#include "lock/password_entry.h"
#include "platform_ui/dialogs.h"

namespace lock {

SetPasswordWindow::SetPasswordWindow(LockStore &store, QWidget *parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::SetPasswordWindow>()),
      store_(store)
{
    ui_->setupUi(this);
    // Each entry needs show_stars after setupUi. Otherwise, under an application style sheet, an
    // entry keeps the bullet it took when it was created.
    show_stars(ui_->firstEntry);
    show_stars(ui_->secondEntry);
    setFixedSize(262, 92);
    setWindowModality(Qt::ApplicationModal);
    connect(ui_->setButton, &QPushButton::clicked, this, &SetPasswordWindow::set_password);
}

SetPasswordWindow::~SetPasswordWindow() = default;

void SetPasswordWindow::set_password()
{
    // The first entry is stored as typed. Blanks and line breaks are trimmed only when the login
    // reads the password back.
    const QString first = ui_->firstEntry->text();
    if (!new_password_accepted(first, ui_->secondEntry->text())) {
        dialogs::show_message(messages::not_accepted, messages::not_accepted_title);
        return;
    }
    // Flag and password go into the file together: a lock without its
    // password is never stored, and a lock not stored is never announced.
    if (!store_.set_values(QStringLiteral("1"), first)) {
        dialogs::show_message(messages::lock_not_stored(store_.path()), messages::store_error_title);
        return;
    }
    dialogs::show_message(messages::locked, messages::notice_title);
    accept();
}

} // namespace lock
