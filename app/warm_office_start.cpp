#include "app/warm_office_start.h"

#include "office/office_log.h"
#include "office/warm_office.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *window, office::WarmOffice &warm) : QObject(window), warm_(warm) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // After this paint has been handled, not within it.
            office::WarmOffice &warm = warm_;
            QTimer::singleShot(0, watched, [&warm] {
                if (const Status started = warm.start(); !started)
                    qCInfo(lcOffice).noquote() << "no warm office, conversions stay cold:" << started.reason();
            });
            watched->removeEventFilter(this);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    office::WarmOffice &warm_;
};

} // namespace

std::unique_ptr<office::WarmOffice> warm_office_after_first_paint(QWidget *window)
{
    if (qEnvironmentVariable("SCRIVEL_WARM_OFFICE") == QLatin1String("0"))
        return nullptr;
    auto warm = std::make_unique<office::WarmOffice>();
    window->installEventFilter(new FirstPaint(window, *warm));
    return warm;
}
