// The network commands of the main window: FTP upload and download of
// templates, and the update check.
#include "app/main_window.h"

#include "ui_main_window.h"

#include "net/ftp_exchange.h"
#include "net/update_check.h"

void MainWindow::on_ftp_upload()
{
    ftp_->upload(*this);
}

void MainWindow::on_ftp_download()
{
    ftp_->download(*this);
}

void MainWindow::on_check_update()
{
    if (http_client_)
        net::check_update(*http_client_);
}

QString MainWindow::ftp_address() const
{
    return ui_->ftpAddressEdit->text();
}
QString MainWindow::ftp_account() const
{
    return ui_->ftpAccountEdit->text();
}
QString MainWindow::ftp_password() const
{
    return ui_->ftpPasswordEdit->text();
}
QString MainWindow::ftp_file_name() const
{
    return ui_->ftpFileNameEdit->text();
}
void MainWindow::set_ftp_work(const QString &path)
{
    values_.ftp_work = path;
}
void MainWindow::set_status_text(const QString &text)
{
    values_.status_text = text;
}
