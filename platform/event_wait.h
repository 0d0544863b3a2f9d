#pragma once

#include <functional>

// The one way the program waits on its user-interface thread for something
// slow: a word-processor run, the printer spooler, a transfer, a fixed pause.
// Until the wait is over the thread keeps handling its events except user
// input: windows keep painting, timers keep running (the recording clock, the
// video picture), input waits until afterwards. A busy indicator (the busy
// cursor, installed by platform_ui) shows meanwhile.
namespace waits {

// Runs work on a thread of its own and returns when it has finished. Called
// off the user-interface thread, or with no application object, the work
// simply runs here.
void run_off_ui_thread(const std::function<void()> &work);

// Pauses for the given milliseconds (not scaled) the same way.
void pause(int milliseconds);

// What shows the user that the program is busy: show() when a wait on the
// user-interface thread begins, hide() when it ends (waits may nest). Null
// functions: nothing shows.
void set_busy_indicator(void (*show)(), void (*hide)());

} // namespace waits
