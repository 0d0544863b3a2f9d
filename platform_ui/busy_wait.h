#pragma once

// Fixed pauses between word-processor steps. The window keeps painting and
// shows a busy cursor, but takes no user input while one runs. The length is
// scaled as platform/waits.h says.
namespace waits {

void fixed_wait(int milliseconds);

} // namespace waits
