#pragma once

#include <functional>

namespace net {

// Runs work on a thread of its own and returns when it has finished. Until
// then the calling (user-interface) thread keeps handling its events except
// user input, so windows keep painting and timers keep running, and a busy
// cursor shows. Without an application object the work simply runs here.
void run_transfer(const std::function<void()> &work);

} // namespace net
