/*
 * Shows message boxes and file dialogs through Qt, or in scripted mode records each box and
 * returns queued answers instead. Every function shares one static Script: set_scripted resets it,
 * queue_answer and queue_path fill its queues, and the boxes and dialogs take answers from the
 * front in call order. The open and save choosers start at the last chosen path or the BL folder,
 * and store any non-empty choice back into last_choice.
 */
#include "platform_ui/dialogs.h"

#include "platform/paths.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QQueue>

namespace dialogs {

namespace {

struct Script
{
    bool on = false;
    QQueue<bool> answers;
    QQueue<QString> paths;
    QList<Shown> shown;
};

Script &script()
{
    static Script s;
    return s;
}

// "*.ini 笔录模板文件|*.ini" -> "*.ini 笔录模板文件 (*.ini)"
QString qt_filter(const QString &filter)
{
    // Parts are taken in pairs, description then pattern, and a trailing unpaired part is dropped.
    // "A|*.a|B|*.b" gives "A (*.a);;B (*.b)".
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
    return out.join(QStringLiteral(";;"));
}

QString take_path()
{
    // An empty queue answers like a cancelled dialog, with "".
    return script().paths.isEmpty() ? QString() : script().paths.dequeue();
}

} // namespace

bool message_box(const QString &text, const QString &title, Buttons buttons)
{
    if (script().on) {
        script().shown.append({text, title, buttons});
        // Boxes with only OK use up no queued answer, so queued answers line up with question
        // boxes only.
        if (buttons == Buttons::Ok)
            return true;
        // An empty answer queue reads as No or Cancel.
        return !script().answers.isEmpty() && script().answers.dequeue();
    }

    // An empty title is replaced by a fixed default title.
    QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? QStringLiteral("信息：") : title, text);
    box.setWindowModality(Qt::ApplicationModal);
    switch (buttons) {
    case Buttons::Ok:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case Buttons::YesNoDefaultNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    const int result = box.exec();
    return result == QMessageBox::Ok || result == QMessageBox::Yes;
}

// Until a file was chosen, the dialogs open in BL, where the program keeps
// templates and documents.
namespace {
QString start_at(const QString &last_choice)
{
    return last_choice.isEmpty() ? paths::bl_dir() : last_choice;
}
} // namespace

QString choose_open_file(const QString &filter, QString &last_choice)
{
    QString chosen;
    if (script().on) {
        chosen = take_path();
    } else {
        chosen = QFileDialog::getOpenFileName(nullptr, QString(), start_at(last_choice), qt_filter(filter), nullptr,
                                              QFileDialog::DontUseNativeDialog);
    }
    // A cancel returns "" and leaves last_choice as it was.
    if (!chosen.isEmpty())
        last_choice = chosen;
    return chosen;
}

QString choose_save_file(const QString &filter, const QString &default_suffix, QString &last_choice)
{
    QString chosen;
    if (script().on) {
        chosen = take_path();
    } else {
        QFileDialog dialog(nullptr, QString(), start_at(last_choice), qt_filter(filter));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(default_suffix);
        dialog.setWindowModality(Qt::ApplicationModal);
        // If the dialog is not accepted, chosen stays "".
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (!chosen.isEmpty())
        last_choice = chosen;
    return chosen;
}

QString choose_folder_or_file()
{
    if (script().on)
        return take_path();
    QFileDialog dialog(nullptr, QStringLiteral(" "));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // AnyFile lets the user pick an existing entry or type a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void set_scripted(bool on)
{
    // Assigning a fresh Script drops queued answers, queued paths and the record of shown boxes,
    // whether switching on or off.
    script() = Script{};
    script().on = on;
}

bool scripted()
{
    return script().on;
}

void queue_answer(bool positive)
{
    script().answers.enqueue(positive);
}

void queue_path(const QString &path)
{
    script().paths.enqueue(path);
}

QList<Shown> shown()
{
    // Returns a copy, so boxes shown later do not change a list already taken.
    return script().shown;
}

void clear_shown()
{
    script().shown.clear();
}

} // namespace dialogs
