#pragma once

#include <QStringList>

class QComboBox;

// List edits of the form's drop-downs that never change the text the box
// shows: Qt selects the first item put into an empty editable list, the
// form must not.
void insert_in_front(QComboBox *box, const QStringList &items);

// Empties the list and the shown text; a design item, when given, is put
// back as the only item.
void clear_list(QComboBox *box, const QString &design_item = QString());
