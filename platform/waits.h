#pragma once

// The lengths of the fixed pauses between word-processor steps. The pause
// itself, with its busy cursor, is platform_ui/busy_wait.h.
namespace waits {

// The fixed pauses of the transcript commands, in milliseconds before
// scaling: between the steps of a save (after composing, after saving, after
// closing the document), before a save writes the .doc, and between the steps
// of printing the current transcript.
inline constexpr int office_step_ms = 888;
inline constexpr int before_save_ms = 2222;
inline constexpr int print_step_ms = 1234;

// milliseconds * the scale tests set (1 unless a test shortened it).
int scaled(int milliseconds);

// Tests shorten the pauses: each wait lasts milliseconds * scale.
void set_scale(double scale);

// Waits scaled for the guard's lifetime (0: no waiting); full length afterwards.
struct ScopedScale
{
    explicit ScopedScale(double scale) { set_scale(scale); }
    ~ScopedScale() { set_scale(1.0); }
    ScopedScale(const ScopedScale &) = delete;
    ScopedScale &operator=(const ScopedScale &) = delete;
};

} // namespace waits
