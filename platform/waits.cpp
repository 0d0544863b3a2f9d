/*
 * Multiplies fixed pause lengths by one process-wide scale, 1.0 unless a test sets it.
 */
#include "platform/waits.h"

namespace waits {

namespace {
double &scale()
{
    static double s = 1.0;
    return s;
}
} // namespace

int scaled(int milliseconds)
{
    return static_cast<int>(milliseconds * scale());
}

void set_scale(double s)
{
    scale() = s;
}

} // namespace waits
