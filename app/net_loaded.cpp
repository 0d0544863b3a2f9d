// The network commands of the program, from the module beside it.
#include "app/net_access.h"

#include "net/net_module.h"

const net::NetModule *net_module(QString *why)
{
    return net::open_net_module(why);
}
