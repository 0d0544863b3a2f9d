#pragma once

#include <QString>

// What the video commands tell the officer in the status line.
namespace capture::video_messages {

inline QString recording(const QString &path)
{
    return QStringLiteral(" 正在录像取证：") + path;
}

inline QString saved(const QString &path)
{
    return QStringLiteral(" 录像已保存：") + path;
}

inline QString no_device(const QString &device)
{
    return QStringLiteral(" 录像未能开始：无法打开视频设备 ") + device;
}

inline QString cannot_write(const QString &path)
{
    return QStringLiteral(" 录像未能开始：无法写入文件 ") + path;
}

inline QString interrupted(const QString &path)
{
    return QStringLiteral(" 录像中断：视频设备或磁盘出错，已录部分保存在 ") + path;
}

inline QString not_listed(const QString &path)
{
    return QStringLiteral(" 录像已保存，但未能记入证据清单 证据清单.sha256：") + path;
}

} // namespace capture::video_messages
