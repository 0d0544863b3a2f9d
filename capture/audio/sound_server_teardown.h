#pragma once

namespace capture {

// Call once a QAudioSource or QAudioSink has been started: from then on the process
// ends without Qt Multimedia tearing its sound server connection down
// (see sound_server_teardown.cpp).
void skip_sound_server_teardown_at_exit();

} // namespace capture
