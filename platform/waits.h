#pragma once

// The lengths of the fixed pauses between word-processor steps. The pause
// itself, with its busy cursor, is platform_ui/busy_wait.h.
namespace waits {

// milliseconds * the scale tests set (1 unless a test shortened it).
int scaled(int milliseconds);

// Tests shorten the pauses: each wait lasts milliseconds * scale.
void set_scale(double scale);

} // namespace waits
