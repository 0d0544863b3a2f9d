#include "net/ftp_exchange.h"

#include "net/net_log.h"
#include "net/net_messages.h"
#include "platform/event_wait.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform/safe_file.h"
#include "platform_ui/dialogs.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace net {

namespace {

bool unsafe_in_file_name(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"/\\:*?\"<>|").contains(c);
}

// Connect and login failures all read "服务器帐号密码不对.." to the user; the
// real reason goes to standard error for whoever sets the server up.
void report(const Status &outcome)
{
    if (outcome)
        return;
    qCDebug(lcNet) << outcome.reason();
    std::fprintf(stderr, "scrivel: FTP %s\n", outcome.reason().toLocal8Bit().constData());
}

} // namespace

QString FtpExchange::safe_name(const QString &typed)
{
    QString name = typed;
    for (QChar &c : name) {
        if (unsafe_in_file_name(c))
            c = u'_';
    }
    name.replace(QStringLiteral(".."), QStringLiteral("_"));
    return name.trimmed();
}

bool FtpExchange::looks_like_template(const QString &path)
{
    return path.contains(QLatin1StringView("ini"), Qt::CaseSensitive);
}

QString FtpExchange::checked_name(const FtpPanel &panel)
{
    const QString name = safe_name(panel.ftp_file_name());
    if (panel.ftp_address().isEmpty() || panel.ftp_account().isEmpty() || panel.ftp_password().isEmpty()
        || name.isEmpty()) {
        dialogs::show_message(messages::ftp_settings_missing, messages::ftp_settings_missing_title);
        return QString();
    }
    // The server gets GBK: a character outside it would go as "?", and two
    // names would land on one file.
    for (const QString &text : {panel.ftp_address(), panel.ftp_account(), panel.ftp_password(), name}) {
        if (!gbk::holds(text)) {
            dialogs::show_message(messages::ftp_text_not_gbk, messages::ftp_settings_missing_title);
            return QString();
        }
    }
    return name;
}

Status FtpExchange::connect(const Login &login)
{
    return client_.connect(login.address, login.account, login.password, port_, false);
}

void FtpExchange::upload(FtpPanel &panel)
{
    const QString name = checked_name(panel);
    if (name.isEmpty())
        return;
    const QString path = dialogs::choose_folder_or_file();
    panel.set_ftp_work(path);
    if (path.isEmpty() || !looks_like_template(path)) {
        dialogs::show_message(messages::ftp_choose_template, messages::ftp_choose_template_title);
        return;
    }

    const Login account{panel.ftp_address(), panel.ftp_account(), panel.ftp_password()};
    Status login = Failure(QStringLiteral("not tried")), sent = login;
    waits::run_off_ui_thread([&] {
        login = connect(account);
        if (!login)
            return;
        (void)client_.change_directory(remote_directory); // missing: the login directory serves
        sent = client_.upload(path, name + QStringLiteral(".ini"), false);
    });
    report(login);
    if (login)
        report(sent);
    if (!login)
        panel.set_status_text(messages::ftp_login_failed);
    else
        panel.set_status_text(sent ? messages::ftp_upload_done : messages::ftp_upload_failed);
}

void FtpExchange::download(FtpPanel &panel)
{
    const QString name = checked_name(panel);
    if (name.isEmpty())
        return;
    const QString file_name = name + QStringLiteral(".ini");
    const QString local = paths::in_bl(file_name);

    // Through the safe writer, opened before anything is contacted: a link,
    // a device or a 0444 file where the template would go is refused and
    // stays as it is; the download lands in a temporary file beside it.
    QDir().mkpath(paths::bl_dir());
    safe_file::Writer file;
    if (const Status opened = file.open(local); !opened) {
        report(opened);
        panel.set_status_text(messages::ftp_download_failed);
        return;
    }

    const Login account{panel.ftp_address(), panel.ftp_account(), panel.ftp_password()};
    Status login = Failure(QStringLiteral("not tried")), fetched = login;
    waits::run_off_ui_thread([&] {
        login = connect(account);
        if (!login)
            return;
        (void)client_.change_directory(remote_directory); // as for upload
        fetched = client_.download(file_name, file, false);
    });
    report(login);
    if (!login) {
        panel.set_status_text(messages::ftp_login_failed);
        return;
    }
    report(fetched);
    if (!fetched) {
        panel.set_status_text(messages::ftp_download_failed);
        return;
    }
    // A template in BL is evidence: replaced only when the officer says so.
    if (QFileInfo::exists(file.target())
        && !dialogs::ask_yes_no_default_no(messages::ftp_replace_question(file_name), messages::ftp_question_title)) {
        file.abandon();
        panel.set_status_text(messages::ftp_download_kept);
        return;
    }
    const Status kept = file.commit();
    report(kept);
    panel.set_status_text(kept ? messages::ftp_download_done : messages::ftp_download_failed);
}

} // namespace net
