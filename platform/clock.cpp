#include "platform/clock.h"

namespace clock_source {

namespace {
QDateTime &fixed()
{
    static QDateTime when;
    return when;
}
} // namespace

QDateTime now()
{
    return fixed().isValid() ? fixed() : QDateTime::currentDateTime();
}

void set_fixed(const QDateTime &when)
{
    fixed() = when;
}

} // namespace clock_source
