#include "net/ftp_exchange.h"

#include "net/net_log.h"
#include "net/net_messages.h"
#include "platform/event_wait.h"
#include "platform/paths.h"
#include "platform_ui/dialogs.h"

#include <cstdio>

namespace net {

namespace {

bool unsafe_in_file_name(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"/\\:*?\"<>|").contains(c);
}

// Connect and login failures all read "服务器帐号密码不对.." to the user; the
// real reason goes to standard error for whoever sets the server up.
void report(const Outcome &outcome)
{
    if (outcome)
        return;
    qCDebug(lcNet) << outcome.reason;
    std::fprintf(stderr, "scrivel: FTP %s\n", outcome.reason.toLocal8Bit().constData());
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
    return name;
}

Outcome FtpExchange::connect(const Login &login)
{
    return client_.connect(login.address, login.account, login.password, port, false);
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
    Outcome login, sent;
    waits::run_off_ui_thread([&] {
        login = connect(account);
        if (!login)
            return;
        client_.change_directory(remote_directory); // missing: the login directory serves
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

    const Login account{panel.ftp_address(), panel.ftp_account(), panel.ftp_password()};
    Outcome login, fetched;
    waits::run_off_ui_thread([&] {
        login = connect(account);
        if (!login)
            return;
        client_.change_directory(remote_directory);
        fetched = client_.download(file_name, local, false);
    });
    report(login);
    if (login)
        report(fetched);
    if (!login)
        panel.set_status_text(messages::ftp_login_failed);
    else
        panel.set_status_text(fetched ? messages::ftp_download_done : messages::ftp_download_failed);
}

} // namespace net
