#pragma once

// Fixed pauses between word-processor steps, and the busy cursor of every
// wait on the user-interface thread (platform/event_wait.h): the window keeps
// painting and shows a busy cursor, but takes no user input while one runs.
namespace waits {

// Waits the length scaled as platform/waits.h says.
void fixed_wait(int milliseconds);

// From now on every wait of platform/event_wait.h shows the busy cursor (in an
// application with windows). main() calls it once; calling it again is harmless.
void install_busy_cursor();

} // namespace waits
