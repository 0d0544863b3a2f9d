#include "app/accessible_names.h"

#include "settings/slots.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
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
    {"statusPane0", "状态栏"},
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

// Labels whose text is a value: the recording time, the status line.
constexpr const char *value_labels[] = {"elapsedLabel", "statusPane0"};

const char value_label_mark[] = "scrivelValueLabel";

// A label that shows a value: named by what it shows ("录音时间"), with the
// text it shows ("0:0:4") as its value. Qt's own interface of a label with a
// name hides its text.
class ValueLabelAccessible : public QAccessibleWidget
{
public:
    explicit ValueLabelAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        const QString shown = static_cast<const QLabel *>(widget())->text();
        switch (t) {
        case QAccessible::Name: return widget()->accessibleName().isEmpty() ? shown : widget()->accessibleName();
        case QAccessible::Value: return shown;
        default: return QAccessibleWidget::text(t);
        }
    }
};

// A drop-down named by its label, with the chosen text as its value. Qt names
// a drop-down on Linux by its current text, so a screen reader says "男" and
// never "性别". The list and the typing field stay its children, and its
// actions open and close the list, as with Qt's own interface.
class LabelledComboAccessible : public QAccessibleWidget
{
public:
    explicit LabelledComboAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return widget()->accessibleName().isEmpty() ? value() : widget()->accessibleName();
        case QAccessible::Value: return value();
        default: return QAccessibleWidget::text(t);
        }
    }

    int childCount() const override { return box()->isEditable() ? 2 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child && child->object() == box()->view())
            return 0;
        if (child && box()->isEditable() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QLineEdit *edit = box()->lineEdit();
        if (edit && edit->rect().contains(edit->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
    QString value() const { return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText(); }
};

QAccessibleInterface *interface_for(const QString &, QObject *object)
{
    if (auto *label = qobject_cast<QLabel *>(object); label && label->property(value_label_mark).toBool())
        return new ValueLabelAccessible(label);
    // Only drop-downs that were given a name; others keep Qt's interface.
    if (auto *box = qobject_cast<QComboBox *>(object); box && !box->accessibleName().isEmpty())
        return new LabelledComboAccessible(box);
    return nullptr;
}

void install_factory()
{
    static const bool installed = [] {
        QAccessible::installFactory(interface_for);
        return true;
    }();
    Q_UNUSED(installed);
}

// Makes the next query of widget's interface ask interface_for(): Qt creates
// an interface as soon as a widget sends its first accessibility event (a
// label's setText() does), which may be before the widget got its name.
template <typename Mine>
void use_own_interface(QWidget *widget)
{
    install_factory();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (iface && !dynamic_cast<Mine *>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

// Keeps a value label's description equal to what it shows. QLabel tells
// nobody when its text changes; a paint is when the new text reaches the
// screen, so that is when a screen reader hears of it.
class ShownValueWatcher : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *label = static_cast<QLabel *>(object);
            if (label->accessibleDescription() != label->text())
                label->setAccessibleDescription(label->text()); // announces DescriptionChanged
        }
        return false;
    }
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

void expose_value(QLabel *label)
{
    if (label->property(value_label_mark).toBool())
        return;
    label->setProperty(value_label_mark, true);
    label->setAccessibleDescription(label->text());
    label->installEventFilter(new ShownValueWatcher(label));
    use_own_interface<ValueLabelAccessible>(label);
}

void name_controls(QWidget *window)
{
    for (const auto &[object, name] : field_names) {
        if (QWidget *w = window->findChild<QWidget *>(QString::fromLatin1(object)))
            w->setAccessibleName(QString::fromUtf8(name));
    }
    for (const char *object : value_labels) {
        if (auto *label = window->findChild<QLabel *>(QString::fromLatin1(object)))
            expose_value(label);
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
    for (QComboBox *box : window->findChildren<QComboBox *>()) {
        if (!box->accessibleName().isEmpty())
            use_own_interface<LabelledComboAccessible>(box);
    }
}
