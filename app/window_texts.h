#pragma once

#include <QString>

// Fixed texts of the main window that are set from code (captions and list
// items live in the form design).
namespace window_texts {

inline const QString version = QStringLiteral(" 程 序 版 本 V 2.3");

inline const QString close_viewer_tip = QStringLiteral("关闭文件界面.");
inline const QString previous_page_tip = QStringLiteral("返回笔录第一窗口界面.");
inline const QString next_page_tip = QStringLiteral("返回笔录第二窗口界面.");
inline const QString case_notes_tip = QStringLiteral(
    "对于案件内情及详细情况的备注记录，用于以后读档查询案件前因后果。备注不参与打印，只保存在对应案件的模板中。");

inline const QString record_tip = QStringLiteral("开始进行录音...");
inline const QString pause_recording_tip = QStringLiteral("暂时停止录音...");
inline const QString resume_recording_tip = QStringLiteral("继续进行录音...");
inline const QString play_tip = QStringLiteral("播放音频文件...");
inline const QString stop_playback_tip = QStringLiteral("停止播放音频文件...");

inline const QString ftp_address_tip = QStringLiteral("输入FTP服务器的ip地址，比如 xxx.xxx.xxx.xxx");
inline const QString ftp_file_name_tip = QStringLiteral("输入要上传或下载的笔录文件的名称，不用输入扩展名...");
inline const QString ftp_account_tip = QStringLiteral("添写登陆FTP服务器的帐号");
inline const QString ftp_password_tip = QStringLiteral("添写登陆FTP服务器的密码");

inline const QString new_transcript_question = QStringLiteral("你确认要新建一份新的笔录？");
inline const QString title_notice_spaced = QStringLiteral("提 示：");

// The officers' conduct rules shown over the banner, lines joined by CR LF.
QString conduct_rules();

} // namespace window_texts
