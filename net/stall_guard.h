#pragma once

#include <curl/curl.h>

#include <chrono>

namespace net {

// Ends a libcurl transfer that has moved no byte, either way, for a given
// number of seconds. libcurl's own low-speed check averages over a window of
// seconds and fires only well after the last byte; this counts from it.
class StallGuard
{
public:
    explicit StallGuard(int seconds) : limit_(seconds) {}

    // Installs the guard on the handle for its next transfer.
    void attach(CURL *curl);
    bool fired() const { return fired_; }

private:
    static int on_progress(void *self, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up);

    std::chrono::seconds limit_;
    curl_off_t moved_ = -1;
    std::chrono::steady_clock::time_point last_move_ = std::chrono::steady_clock::now();
    bool fired_ = false;
};

} // namespace net
