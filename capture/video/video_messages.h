#pragma once

#include <QString>
#include <QStringList>

// What the video commands tell the officer: the status line, and the notice
// at start about captures the last run did not finish.
namespace capture::video_messages {

inline const QString title_notice = QStringLiteral("提示：");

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

inline QString cannot_write_disk_full(const QString &path)
{
    return QStringLiteral(" 录像未能开始：磁盘已满，无法写入文件 ") + path;
}

inline QString interrupted(const QString &path)
{
    return QStringLiteral(" 录像中断：视频设备或磁盘出错，已录部分保存在 ") + path;
}

// The interruption and its reason first; the file holds every frame written
// before the disk filled up.
inline QString interrupted_disk_full(const QString &path)
{
    return QStringLiteral(" 录像中断：磁盘已满，已录部分保存在 ") + path;
}

// Follows an interruption whose file could not be listed either.
inline QString and_not_listed()
{
    return QStringLiteral("；未能记入证据清单 证据清单.sha256");
}

inline QString not_listed(const QString &path)
{
    return QStringLiteral(" 录像已保存，但未能记入证据清单 证据清单.sha256：") + path;
}

// At start: captures cut short by a crash, a kill or a power cut, now listed,
// and the copies with a rebuilt index made beside them.
inline QString cut_captures(const QStringList &listed, const QStringList &copies, const QStringList &failures)
{
    QString text;
    if (!listed.isEmpty())
        text = QStringLiteral("上次的录像未正常结束，已记入证据清单 证据清单.sha256：\n") + listed.join(u'\n');
    if (!copies.isEmpty())
        text += QStringLiteral("\n\n另存了重建索引的副本，便于播放（原文件保持不变）：\n") + copies.join(u'\n');
    if (!failures.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += QStringLiteral("上次的录像未正常结束，未能记入证据清单 证据清单.sha256：\n") + failures.join(u'\n');
    }
    return text;
}

} // namespace capture::video_messages
