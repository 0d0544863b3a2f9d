#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

// The "帮助" menu: the guide and the help file in the text viewer, the
// about box. help_file_path is the main window's value that "打  印" prints.
namespace info {

class TextViewer;

// Where the guide is written before it is shown: the user's cache folder.
QString guide_path();
// 帮助.txt in the program folder.
QString help_file_path();

// The guide's bytes at path, replacing the file there atomically; a link or
// a read-only (0444) file in its place is refused and left as it is.
Status write_guide(const QString &path);

// "笔录制作过程": writes the guide's bytes to guide_path() (each time,
// replacing what is there) and shows that file. A guide that cannot be
// written is not reported; the viewer shows what the file holds.
void show_guide(TextViewer &viewer, QString &help_file_path);

// "软件帮助": shows 帮助.txt as it is; a missing file, or anything else than
// a regular file, shows an empty text.
void show_help_file(TextViewer &viewer, QString &help_file_path);

// The text shown for a file's bytes: up to the first zero byte, GBK (or
// UTF-8 where a hand editor saved it so), lines as the viewer shows them.
QString viewer_text(const QByteArray &bytes);

// "联系作者".
void show_about();

} // namespace info
