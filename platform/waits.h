#pragma once

// Fixed pauses between word-processor steps. The window keeps painting and
// shows a busy cursor, but takes no user input while one runs.
namespace waits {

void fixed_wait(int milliseconds);

// Tests shorten the pauses: each wait lasts milliseconds * scale.
void set_scale(double scale);

} // namespace waits
