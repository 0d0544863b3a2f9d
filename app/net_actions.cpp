// The network commands of the main window: FTP upload and download of
// templates, and the update check.
#include "app/main_window.h"

#include "ui_main_window.h"

#include "app/net_access.h"
#include "net/net_messages.h"
#include "net/net_module.h"
#include "platform_ui/dialogs.h"

// libcurl is loaded with the first network command.
void MainWindow::run_net(net::NetCommand command)
{
    QString why;
    const net::NetModule *module = net_module(&why);
    if (!module) {
        dialogs::show_message(net::messages::module_cannot_load(why), net::messages::title_error);
        return;
    }
    if (!net_)
        net_.reset(module->make_session());
    module->run_command(*net_, command, *this);
}

void MainWindow::on_ftp_upload()
{
    run_net(net::NetCommand::FtpUpload);
}

void MainWindow::on_ftp_download()
{
    run_net(net::NetCommand::FtpDownload);
}

void MainWindow::on_check_update()
{
    run_net(net::NetCommand::CheckUpdate);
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
