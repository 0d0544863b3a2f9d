/*
 * Creates the warm office unless SCRIVEL_WARM_OFFICE is "0", and starts it from a first-paint
 * callback that refers to the object, so the returned pointer must stay alive until then; a failed
 * start is only logged.
 */
#include "app/warm_office_start.h"

#include "app/first_paint.h"
#include "office/office_log.h"
#include "office/warm_office.h"

std::unique_ptr<office::WarmOffice> warm_office_after_first_paint(QWidget *window)
{
    if (qEnvironmentVariable("SCRIVEL_WARM_OFFICE") == QLatin1String("0"))
        return nullptr;
    auto warm = std::make_unique<office::WarmOffice>();
    after_first_paint(window, [&warm = *warm] {
        if (const Status started = warm.start(); !started)
            qCInfo(lcOffice).noquote() << "no warm office, conversions stay cold:" << started.reason();
    });
    return warm;
}
