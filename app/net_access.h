#pragma once

#include <QString>

namespace net {
struct NetModule;
}

// The network commands of the window. The program opens them from
// libscrivel_net.so beside it (or in ../lib/scrivel/modules) at the first
// command, so that a start loads no libcurl (net_loaded.cpp); tests and
// benchmarks have them linked in (net_linked.cpp). Null, with the reason in
// why, when the module cannot be opened.
const net::NetModule *net_module(QString *why = nullptr);
