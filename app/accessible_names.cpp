#include "app/accessible_names.h"

#include "settings/slots.h"

#include <QAbstractButton>
#include <QWidget>

#include <utility>

namespace {

// Object name in the form design -> the label beside the control.
constexpr std::pair<const char *, const char *> field_names[] = {
    {"startYearEdit", "笔录起始时间 年"},
    {"startMonthEdit", "笔录起始时间 月"},
    {"startDayEdit", "笔录起始时间 日"},
    {"startHourEdit", "笔录起始时间 时"},
    {"startMinuteEdit", "笔录起始时间 分"},
    {"endHourEdit", "笔录结束时间 时"},
    {"endMinuteEdit", "笔录结束时间 分"},
    {"placeEdit", "笔录地点"},
    {"placeCombo", "笔录地点 选择"},
    {"nameEdit", "被询问人姓名"},
    {"sexCombo", "性别"},
    {"householdEdit", "户籍所在地"},
    {"householdCombo", "户籍所在地 选择"},
    {"idKindEdit", "身份证件种类"},
    {"idNumberEdit", "证件号码"},
    {"ageEdit", "年龄"},
    {"workUnitEdit", "工作单位"},
    {"postCombo", "职务"},
    {"educationEdit", "文化程度"},
    {"telephoneEdit", "电话"},
    {"addressEdit", "住址"},
    {"inquirerCombo", "询问人"},
    {"otherParticipantCombo", "其他参加人"},
    {"recorderCombo", "记录人"},
    {"caseNotesEdit", "案件经过详细备注信息"},
    {"textViewerEdit", "文本"},
    {"recordingSlider", "录音进度"},
    {"elapsedLabel", "录音时间"},
    {"ftpAddressEdit", "FTP_IP地址"},
    {"ftpFileNameEdit", "文件名"},
    {"ftpAccountEdit", "FTP帐号"},
    {"ftpPasswordEdit", "FTP密码"},
    {"videoPreview", "视频预览"},
    {"videoPicture", "视频画面"},
    {"videoFrameLabel", "视频预览边框"},
    {"contentPage1", "笔录内容1"},
    {"contentPage2", "笔录内容2"},
    {"contentPage3", "笔录内容3"},
    {"contentPage4", "笔录内容4"},
    {"caseNotesPanel", "案件情由备注"},
    {"recordingPanel", "笔录录音"},
    {"ftpPanel", "FTP服务器配置"},
};

// A caption without its padding blanks and trailing colon: " 上一步：" -> "上一步".
QString caption_name(QString caption)
{
    caption.remove(u' ').remove(u'\u3000');
    while (caption.endsWith(u'：') || caption.endsWith(u':'))
        caption.chop(1);
    return caption;
}

} // namespace

void name_controls(QWidget *window)
{
    for (const auto &[object, name] : field_names) {
        if (QWidget *w = window->findChild<QWidget *>(QString::fromLatin1(object)))
            w->setAccessibleName(QString::fromUtf8(name));
    }
    for (int slot = 1; slot <= settings::slot_count; ++slot) {
        const QString label = QStringLiteral("笔录内容%1 ").arg(slot);
        if (auto *w = window->findChild<QWidget *>(QStringLiteral("slot%1QuestionBox").arg(slot)))
            w->setAccessibleName(label + QStringLiteral("问"));
        if (auto *w = window->findChild<QWidget *>(QStringLiteral("slot%1AnswerBox").arg(slot)))
            w->setAccessibleName(label + QStringLiteral("答"));
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->accessibleName().isEmpty() && !button->text().isEmpty())
            button->setAccessibleName(caption_name(button->text()));
    }
}
