#pragma once

#include <QComboBox>

// An editable drop-down of the form (the phrase lists, the names, the
// place). A plain QComboBox made editable builds its popup list and an
// inline completer at once; the form has 55 of them, and that was a third of
// the program's start. This one builds only its line edit at once: the popup
// list when it first opens (as a non-editable QComboBox does), the completer
// (the one Qt would have made: inline, case-insensitive, over the list) when
// the box first takes the focus, which typing needs. Editable from the
// start: the form design leaves "editable" unset (setEditable(true) would
// build a second line edit and everything this saves).
class PhraseBox : public QComboBox
{
    Q_OBJECT
public:
    explicit PhraseBox(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool popup_built() const;

    bool completer_made_ = false;
};
