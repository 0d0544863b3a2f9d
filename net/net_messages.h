#pragma once

#include <QString>

// The texts of the network commands as the user sees them.
namespace net::messages {

// FTP
inline const QString ftp_settings_missing = QStringLiteral("FTP服务器配置没有添写！");
inline const QString ftp_settings_missing_title = QStringLiteral("请完善FTP服务器配置才可以上传下载：");
inline const QString ftp_choose_template = QStringLiteral("请选择笔录模板文件.ini上传");
inline const QString ftp_choose_template_title = QStringLiteral("提示：");
inline const QString ftp_login_failed = QStringLiteral("服务器帐号密码不对..");
inline const QString ftp_upload_done = QStringLiteral("笔录模板文件.ini上传FTP服务器成功.");
inline const QString ftp_upload_failed = QStringLiteral("笔录上传失败.");
inline const QString ftp_download_done = QStringLiteral("笔录模板.ini文件下载到 笔录软件的BL目录成功.");
inline const QString ftp_download_failed = QStringLiteral("笔录下载失败.");

// Update check
inline const QString update_title = QStringLiteral("提 示：");
inline QString update_available(const QString &site)
{
    return QStringLiteral("软件有新版本！ 请到 ") + site + QStringLiteral(" 下载新版本使用。。。");
}
inline const QString update_none = QStringLiteral("软件暂时没有新版本用于更新！");

} // namespace net::messages
