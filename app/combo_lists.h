#pragma once

#include <QStringList>

#include <functional>

class QComboBox;
class QObject;

// List edits of the form's drop-downs that never change the text the box
// shows: Qt selects the first item put into an empty editable list, the
// form must not.
void insert_in_front(QComboBox *box, const QStringList &items);

// Empties the list and the shown text; a design item, when given, is put
// back as the only item.
void clear_list(QComboBox *box, const QString &design_item = QString());

// Calls handler, posted, each time the user picks an entry in the opened
// list of box, so the box already shows the entry. Typed text does not count,
// not even the exact text of an entry. The connection lives as long as
// context.
void connect_list_pick(QComboBox *box, QObject *context, std::function<void()> handler);
