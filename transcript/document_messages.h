#pragma once

#include "platform/paths.h"

#include <QString>

// The texts and titles of the transcript commands (open, save, print), in
// one place.
namespace transcript::document_messages {

// Dialog titles.
inline const QString title_notice = QStringLiteral("提示：");
inline const QString title_notice_spaced = QStringLiteral("提 示：");
inline const QString title_error = QStringLiteral("错误：");
inline const QString title_print_notice = QStringLiteral("打印提示：");
inline const QString title_cannot_print = QStringLiteral("无法打印：");
inline const QString title_cannot_print_spaced = QStringLiteral("无 法 打 印：");
inline const QString title_cannot_save = QStringLiteral("无法保存笔录为Word文档：");

inline const QString no_word_processor = QStringLiteral("电 脑 没 有 安 装 WORD 办 公 软 件.");
inline const QString no_spreadsheet = QStringLiteral("电 脑 没 有 安 装 ExceL 办 公 软 件.");

inline const QString template_filter = QStringLiteral("*.ini 笔录模板文件|*.ini");
inline QString no_template_chosen()
{
    return QStringLiteral(" 没有选择正确的笔录模板 *.ini文件，模板文件保存在 <") + paths::bl_dir_for_messages()
        + QStringLiteral("> 目录中。");
}

// A file without the [set] section is not opened: the form stays as it was.
inline QString not_a_template(const QString &path)
{
    return QStringLiteral(" 所选文件不是笔录模板（没有 [set] 段），笔录内容没有改动：<") + path + QStringLiteral("> ");
}

inline const QString save_incomplete = QStringLiteral(" 笔录没有录入完成，工作单位等资料都没有添写. ");
inline const QString print_incomplete = QStringLiteral("笔录没有录入完成，工作单位等资料没有添写.");
inline const QString no_end_time = QStringLiteral(" 笔录结束时间没有添写！ ");
inline const QString overwrite_question = QStringLiteral(" 文件以经存在，是否覆盖老文件？ ");
inline const QString preview_question = QStringLiteral(" 是 否 对 此 笔 录 文 件 进 行 预 览？ ");
inline const QString print_current_question = QStringLiteral(" 是/否 打 印 当 前 笔 录 内 容 ？ \r\n");
inline const QString print_mismatch = QStringLiteral("打印笔录文档选择的不匹配 (要选doc文档).   请重新再选。");
inline const QString print_filter = QStringLiteral("*.doc 选择要打印的笔录WORD文件|*.doc");

inline QString no_document_chosen()
{
    return QStringLiteral("没有选择正确的笔录文件！笔录WORD文件保存在 <") + paths::bl_dir_for_messages()
        + QStringLiteral("> 目录中。");
}

inline QString saved_in()
{
    return QStringLiteral("笔录WORD文件以经保存在 <") + paths::bl_dir_for_messages() + QStringLiteral("目录中> ");
}

inline const QString printed_current = QStringLiteral("打 印 成 功！");
inline const QString printed_chosen = QStringLiteral("打印笔录成功... ");
inline const QString printed_viewer = QStringLiteral("打印成功...");

// A save or print that LibreOffice could not carry out is said, not hidden.
inline QString save_failed(const QString &path)
{
    return QStringLiteral("笔录WORD文件没有保存成功：<") + path + QStringLiteral(">");
}
// The template of a save or print that could not be written (full disk,
// read-only file): said, never passed over.
inline QString template_not_saved(const QString &path)
{
    return QStringLiteral("笔录模板没有保存成功：<") + path + QStringLiteral(">");
}
inline const QString print_failed = QStringLiteral("笔录没有打印成功，请检查打印机。");
// A paused default printer takes jobs and keeps them: the transcript is not
// on paper, and no job is left waiting to come out later.
inline const QString printer_paused =
    QStringLiteral("打印机已暂停，笔录没有打印。请先在打印机设置中恢复打印机，再重新打印。");
// The headless-only LibreOffice would start invisibly and keep the file open.
inline const QString no_window_system =
    QStringLiteral("本机的 LibreOffice 没有图形界面（只能在后台工作），无法打开窗口。"
                   "请安装 libreoffice-writer、libreoffice-calc 和 libreoffice-gtk3。");

// The ID-number check (transcript/id_number_check.h): a warning in the status
// line and as the tooltip of 证件号码 that names what does not match; the
// save goes on and the number stays as typed.
inline const QString id_warning_lead = QStringLiteral("证件号码可能有误：");
inline const QString id_warning_separator = QStringLiteral("；");
inline const QString id_warning_end = QStringLiteral("。请核对。");
inline const QString id_form = QStringLiteral("身份证号码应为18位（末位可为X）或15位数字");
inline const QString id_check_digit = QStringLiteral("第18位校验码不对，号码中有输错的数字");
// date: the eight digits of the birth date, as the number holds them
inline QString id_no_such_birth_date(const QString &date)
{
    return QStringLiteral("号码中的出生日期 %1 不存在").arg(date);
}
inline QString id_birth_after_start(const QString &date)
{
    return QStringLiteral("号码中的出生日期 %1 晚于笔录日期").arg(date);
}
inline QString id_sex(bool number_says_male, const QString &sex)
{
    return QStringLiteral("号码表示%1性，性别填的是“%2”")
        .arg(number_says_male ? QStringLiteral("男") : QStringLiteral("女"), sex);
}
inline QString id_age(int age, const QString &typed)
{
    return QStringLiteral("按号码笔录时应为%1岁，年龄填的是“%2”").arg(age).arg(typed);
}

} // namespace transcript::document_messages
