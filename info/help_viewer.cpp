#include "info/help_viewer.h"

#include "info/info_log.h"
#include "info/info_texts.h"
#include "info/reference_texts.h"
#include "info/text_viewer.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform/safe_file.h"
#include "platform_ui/dialogs.h"

namespace info {

namespace {

const QRect viewer_area(1, 64, 1017, 506);

void show_file(TextViewer &viewer, const QString &path)
{
    viewer.place_viewer(viewer_area);
    // Regular files only, and not more than a text area can sensibly hold.
    const Result<safe_file::Contents> read = safe_file::read(path);
    if (!read)
        qCInfo(lcInfo).noquote() << "cannot read:" << read.reason();
    viewer.set_viewer_text(viewer_text(read ? read->bytes : QByteArray()));
    viewer.show_viewer();
}

} // namespace

QString guide_path()
{
    return paths::cache_dir() + QStringLiteral("/js.txt");
}

QString help_file_path()
{
    return paths::in_program_dir(QStringLiteral("帮助.txt"));
}

QString viewer_text(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    QString text = gbk::decode_file_text(zero < 0 ? bytes : bytes.left(zero));
    // A CR of its own would be a line break of its own in the text area.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

Status write_guide(const QString &path)
{
    safe_file::WriteOptions options;
    options.sync = false; // a scratch copy, written again at every showing
    return safe_file::write(path, gbk::encode(guide_text()), options);
}

void show_guide(TextViewer &viewer, QString &help_file_path)
{
    help_file_path = guide_path();
    if (const Status written = write_guide(help_file_path); !written)
        qCInfo(lcInfo).noquote() << "guide not written:" << written.reason();
    show_file(viewer, help_file_path);
}

void show_help_file(TextViewer &viewer, QString &path)
{
    path = help_file_path();
    show_file(viewer, path);
}

void show_about()
{
    dialogs::show_message(texts::about_text(), texts::about_title);
}

} // namespace info
