#include "capture/audio/sound_server_teardown.h"

#include <cstdio>
#include <mutex>
#include <stdlib.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace capture {
namespace {

// Qt 6.4 ends its PulseAudio connection from a static destructor, made when
// the first audio stream starts, and disconnects there without holding the
// main loop's lock while the loop's thread still runs. Now and then the two
// threads race on the loop's list of descriptors and the process aborts in
// libpulse ("io_events_please_scan == 0") or crashes: after everything was
// saved, but with a core dump and a failed exit status. When the handler
// below runs, main() has returned, every window and recording is closed and
// its files synced; what is left is teardown the kernel does as well. So
// flush standard output and leave with the status exit() was given.
void leave_before_sound_server_teardown(int status, void *)
{
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check(); // the check exit() would have made
#endif
    ::_exit(status);
}

} // namespace

void skip_sound_server_teardown_at_exit()
{
    // exit() runs its handlers in the reverse order of registration, so this
    // one, registered after Qt Multimedia's static objects, runs before them.
    static std::once_flag once;
    std::call_once(once, [] { ::on_exit(leave_before_sound_server_teardown, nullptr); });
}

} // namespace capture
