// The network commands linked in: what tests and benchmarks get with `app`.
#include "app/net_access.h"

#include "net/net_module.h"

const net::NetModule *net_module(QString *)
{
    return &net::linked_net_module();
}
