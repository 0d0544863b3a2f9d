#pragma once

#include <QList>
#include <QString>

// Message boxes and file dialogs of the program. Boxes have no owner window,
// are modal to the whole program and carry a fixed text and title. A test
// switches the seam to scripted mode: nothing is shown, every box is
// recorded, and questions and dialogs take the answers queued beforehand.
namespace dialogs {

// YesNoDefaultNo: Enter and Escape both answer 否 (a question whose 是
// throws something away).
enum class Buttons { Ok, OkCancel, YesNo, YesNoDefaultNo };

// True for OK or Yes; Cancel, No and closing the box are false.
bool message_box(const QString &text, const QString &title, Buttons buttons = Buttons::Ok);

inline void show_message(const QString &text, const QString &title)
{
    message_box(text, title, Buttons::Ok);
}
inline bool ask_ok_cancel(const QString &text, const QString &title)
{
    return message_box(text, title, Buttons::OkCancel);
}
inline bool ask_yes_no(const QString &text, const QString &title)
{
    return message_box(text, title, Buttons::YesNo);
}
inline bool ask_yes_no_default_no(const QString &text, const QString &title)
{
    return message_box(text, title, Buttons::YesNoDefaultNo);
}

// Open-file dialog. filter is the program's "description|pattern" form,
// e.g. "*.ini 笔录模板文件|*.ini". last_choice is shown filled in and is
// updated with the chosen path. Returns the path, or "" when cancelled.
QString choose_open_file(const QString &filter, QString &last_choice);

// Save-file dialog, same conventions; default_suffix is added when the typed
// name has none.
QString choose_save_file(const QString &filter, const QString &default_suffix, QString &last_choice);

// Folder browser titled " ", files listed beside folders, a typed name
// allowed. Returns the chosen path or "".
QString choose_folder_or_file();

// --- scripted mode for tests ---
struct Shown
{
    QString text;
    QString title;
    Buttons buttons;
};

void set_scripted(bool on);
bool scripted();
// Answers the next question box (true = OK/Yes). An empty queue answers false.
void queue_answer(bool positive);
// Answers the next file dialog or folder browser ("" = cancelled).
void queue_path(const QString &path);
QList<Shown> shown();
void clear_shown();

// Scripted for the guard's lifetime, with nothing queued or recorded; the
// real dialogs afterwards.
struct ScopedScripted
{
    ScopedScripted() { set_scripted(true); }
    ~ScopedScripted() { set_scripted(false); }
    ScopedScripted(const ScopedScripted &) = delete;
    ScopedScripted &operator=(const ScopedScripted &) = delete;
};

} // namespace dialogs
