#include "app/phrase_box.h"

#include <QCompleter>
#include <QLineEdit>
#include <QResizeEvent>

namespace {

// Stands in for the completer until the box has the focus: QComboBox makes
// its own for a line edit that has none. Never attached to a box with the
// focus, so it never completes anything.
QCompleter *stand_in_completer()
{
    static QCompleter *const completer = [] {
        auto *c = new QCompleter;
        c->setCompletionMode(QCompleter::InlineCompletion);
        return c;
    }();
    return completer;
}

} // namespace

PhraseBox::PhraseBox(QWidget *parent) : QComboBox(parent)
{
    auto *edit = new QLineEdit(this);
    edit->setCompleter(stand_in_completer());
    setLineEdit(edit);
}

void PhraseBox::focusInEvent(QFocusEvent *event)
{
    if (!completer_made_ && lineEdit()) {
        completer_made_ = true;
        auto *completer = new QCompleter(model(), lineEdit());
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        completer->setCompletionColumn(modelColumn());
        setCompleter(completer);
    }
    QComboBox::focusInEvent(event);
}

void PhraseBox::changeEvent(QEvent *event)
{
    const bool style_or_font = event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange;
    if (!style_or_font || popup_built()) {
        QComboBox::changeEvent(event);
        return;
    }
    // QComboBox passes a new style or font on to its popup list, building
    // the list to do so (the form's font rule reaches every box when the
    // window is first shown); a list built later takes both from the box.
    // What they change in the box itself is the place of its line edit.
    QWidget::changeEvent(event);
    QResizeEvent resized(size(), size());
    QComboBox::resizeEvent(&resized);
}

bool PhraseBox::popup_built() const
{
    for (const QObject *child : children())
        if (child->inherits("QComboBoxPrivateContainer"))
            return true;
    return false;
}
