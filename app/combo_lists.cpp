#include "combo_lists.h"

#include <QComboBox>

void insert_in_front(QComboBox *box, const QStringList &items)
{
    if (items.isEmpty())
        return;
    const QString shown = box->currentText();
    box->insertItems(0, items);
    if (box->currentText() != shown) {
        box->setCurrentIndex(-1);
        box->setEditText(shown);
    }
}

void clear_list(QComboBox *box, const QString &design_item)
{
    box->clear();
    box->setEditText(QString());
    if (!design_item.isNull())
        insert_in_front(box, {design_item});
}
