#pragma once

namespace settings {

// The form's question/answer slots, numbered 1..slot_count; Set.ini holds one
// phrase list of each kind per slot ([wentiN], [daanN]).
inline constexpr int slot_count = 24;

} // namespace settings
