/*
 * Counts the time since a transfer last moved a byte, using libcurl's progress callback, and
 * aborts the transfer once that time reaches the limit.
 */
#include "net/stall_guard.h"

namespace net {

void StallGuard::attach(CURL *curl)
{
    // Reset here so one guard can serve several transfers; -1 never equals a byte total, so the
    // first callback starts the clock.
    moved_ = -1;
    fired_ = false;
    last_move_ = std::chrono::steady_clock::now();
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &StallGuard::on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
}

// libcurl calls this at least once a second while a transfer runs.
int StallGuard::on_progress(void *self, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up)
{
    auto *guard = static_cast<StallGuard *>(self);
    const auto now = std::chrono::steady_clock::now();
    if (down + up != guard->moved_) {
        guard->moved_ = down + up;
        guard->last_move_ = now;
        return 0;
    }
    // With a 30 s limit and totals unchanged since t=0, the first callback at t≥30 s aborts.
    if (now - guard->last_move_ >= guard->limit_) {
        guard->fired_ = true;
        return 1; // CURLE_ABORTED_BY_CALLBACK
    }
    return 0;
}

} // namespace net
