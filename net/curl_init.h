#pragma once

namespace net {

// libcurl's global set-up, done once for the process before the first handle.
void ensure_curl();

} // namespace net
