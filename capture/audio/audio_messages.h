#pragma once

#include <QString>

// The texts and titles of the recording panel, in one place.
namespace capture::audio_messages {

inline const QString started = QStringLiteral("笔录.录音开始...");
inline const QString paused = QStringLiteral("笔录.暂停录音...");
inline const QString resumed = QStringLiteral("笔录.继续录音...");
inline const QString stopped = QStringLiteral("录音停止！请选择保存录音笔录的文件名称...");
inline const QString saved = QStringLiteral("笔录.录音保存成功...");
inline const QString playing = QStringLiteral("笔录.录音播放中...");

inline const QString save_filter = QStringLiteral("WAV录音文件|*.wav");
inline const QString save_suffix = QStringLiteral("WAV");

inline const QString no_file_name = QStringLiteral("没有输入WAV音频文件名称，请重新保存。");
inline const QString no_file_name_title = QStringLiteral("提示：");
inline const QString bad_audio_file = QStringLiteral("音频文件不正确，请选择正确音频文件播放...");
inline const QString bad_audio_file_title = QStringLiteral("提 示：");

// Our own: a recording that could not start, a save that failed, a
// recording rescued after the program ended without saving it.
inline const QString title_error = QStringLiteral("错误：");
inline const QString title_notice = QStringLiteral("提示：");
inline QString start_failed(const QString &reason)
{
    return QStringLiteral("无法开始录音：") + reason + QStringLiteral("\n请检查麦克风（录音设备）后再试。");
}
inline const QString no_input_device = QStringLiteral("没有找到录音设备");
inline const QString format_refused = QStringLiteral("录音设备不支持 8000 Hz 16 位单声道录音");
inline const QString device_error = QStringLiteral("录音设备无法打开");
inline QString save_failed(const QString &path)
{
    return QStringLiteral("录音文件没有保存成功：\n") + path
        + QStringLiteral("\n请选择其它文件夹或文件名称，再按“停止保存”重新保存，录音仍在内存中。");
}
inline QString saved_but_not_listed(const QString &reason)
{
    return QStringLiteral("笔录.录音保存成功...但未能写入证据清单：") + reason;
}
inline QString recovered(const QStringList &files)
{
    return QStringLiteral("上次程序意外结束时有未保存的录音，已保存为：\n") + files.join(u'\n');
}
inline const QString recovered_file_prefix = QStringLiteral("未保存录音-");
inline QString damaged(const QStringList &files)
{
    return QStringLiteral("录音恢复文件夹中有不是录音的文件（链接或已损坏的文件），没有放进BL，已移到：\n")
        + files.join(u'\n');
}

// Our own: the input stopped delivering while recording. at is the length
// recorded ("h:m:s"), when the time of day it stopped.
inline QString interrupted_status(const QString &at, const QString &when)
{
    return QStringLiteral("笔录.录音在 %1 处中断（%2）...已录部分请按“停止保存”保存").arg(at, when);
}
inline QString interrupted(const QString &at, const QString &when)
{
    return QStringLiteral("录音中断：录音设备或声音服务在 %2 停止工作，录音到 %1 为止。\n"
                          "已录的部分仍在内存和恢复文件中，请按“停止保存”保存。")
        .arg(at, when);
}
inline QString saved_cut(const QString &at)
{
    return QStringLiteral("笔录.录音在 %1 处中断，中断前的部分已保存...").arg(at);
}
inline QString saved_cut_not_listed(const QString &at, const QString &reason)
{
    return saved_cut(at) + QStringLiteral("但未能写入证据清单：") + reason;
}
// Our own: the copy on disk that survives a crash cannot be written.
inline const QString started_without_recovery =
    QStringLiteral("笔录.录音开始...注意：无法写入录音恢复文件，程序意外结束时这段录音会丢失");
inline const QString recovery_stopped =
    QStringLiteral("笔录.录音继续...注意：录音恢复文件写入失败（磁盘已满或不可写），程序意外结束时录音会丢失");
// Our own: 录音 or quitting while a recording is not saved.
inline const QString discard_question =
    QStringLiteral("当前录音还没有保存。要放弃这段录音吗？\n选“否”可以先按“停止保存”保存录音。");

} // namespace capture::audio_messages
