#include "app/combo_lists.h"

#include <QAbstractItemView>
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

namespace {

// QComboBox::activated also fires when typed text equal to an entry is
// confirmed: Enter, leaving the box, even opening the list. The popup's own
// itemSelected fires for a pick in the list only; it has no public name, so
// it is reached by its signature.
class ListPickRelay : public QObject
{
    Q_OBJECT
public:
    ListPickRelay(QObject *parent, std::function<void()> handler) : QObject(parent), handler_(std::move(handler)) {}

public slots:
    void picked() { handler_(); }

private:
    std::function<void()> handler_;
};

} // namespace

void connect_list_pick(QComboBox *box, QObject *context, std::function<void()> handler)
{
    auto *relay = new ListPickRelay(context, std::move(handler));
    QWidget *popup = box->view()->parentWidget();
    if (!QObject::connect(popup, SIGNAL(itemSelected(QModelIndex)), relay, SLOT(picked()), Qt::QueuedConnection)) {
        qWarning("connect_list_pick: the list of %s has no pick signal; typed entries count as picks",
                 qPrintable(box->objectName()));
        QObject::connect(box, &QComboBox::activated, relay, &ListPickRelay::picked, Qt::QueuedConnection);
    }
}

#include "combo_lists.moc"
