#pragma once

#include <QString>

// The texts of the network commands as the user sees them.
namespace net::messages {

// Dialog titles.
inline const QString title_notice = QStringLiteral("提示：");
inline const QString title_notice_spaced = QStringLiteral("提 示：");
inline const QString title_complete_ftp_settings = QStringLiteral("请完善FTP服务器配置才可以上传下载：");

// FTP
inline const QString ftp_settings_missing = QStringLiteral("FTP服务器配置没有添写！");
inline const QString ftp_choose_template = QStringLiteral("请选择笔录模板文件.ini上传");
inline const QString ftp_login_failed = QStringLiteral("服务器帐号密码不对..");
inline const QString ftp_upload_done = QStringLiteral("笔录模板文件.ini上传FTP服务器成功.");
inline const QString ftp_upload_failed = QStringLiteral("笔录上传失败.");
inline const QString ftp_download_done = QStringLiteral("笔录模板.ini文件下载到 笔录软件的BL目录成功.");
inline const QString ftp_download_failed = QStringLiteral("笔录下载失败.");
inline const QString ftp_text_not_gbk =
    QStringLiteral("FTP服务器配置中有服务器无法识别的字符（如表情符号、生僻字），请改用其他文字后再上传下载。");
inline QString ftp_replace_question(const QString &file_name)
{
    return QStringLiteral("BL目录中已有笔录模板 ") + file_name + QStringLiteral("，是否用服务器上的文件替换它？");
}
inline const QString ftp_download_kept = QStringLiteral("笔录下载已取消，BL目录中原有的笔录模板没有改动.");

// Update check
inline QString update_available(const QString &site)
{
    return QStringLiteral("软件有新版本！ 请到 ") + site + QStringLiteral(" 下载新版本使用。。。");
}
inline const QString update_none = QStringLiteral("软件暂时没有新版本用于更新！");
// The check could not tell: never reported as "no new version".
inline const QString update_unreachable =
    QStringLiteral("未能连上更新服务器或连接中途断开，未能检查新版本！请检查网络后再试。");
inline const QString update_no_answer = QStringLiteral("更新服务器长时间没有应答，未能检查新版本！请稍后再试。");
inline const QString update_too_large = QStringLiteral("更新服务器发来的文件过大，未能检查新版本！");
inline QString update_server_error(int status)
{
    return QStringLiteral("更新服务器没有送回更新说明（HTTP %1），未能检查新版本！请稍后再试。").arg(status);
}

// The network module cannot be opened (a broken installation): the FTP
// commands and the update check cannot run; the rest of the program can.
inline const QString title_error = QStringLiteral("错误：");
inline QString module_cannot_load(const QString &reason)
{
    return QStringLiteral("网络模块无法加载，不能上传下载笔录模板或检查更新：\n") + reason;
}

} // namespace net::messages
