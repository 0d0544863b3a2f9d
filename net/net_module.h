#pragma once

#include <QString>

namespace net {

class FtpPanel;

enum class NetCommand { FtpUpload, FtpDownload, CheckUpdate };

// What the program keeps of the network commands from one to the next: the
// FTP connection of the last command, and the HTTP client with its cookies.
// Made by the module, ended by its owner.
class NetSession
{
public:
    virtual ~NetSession() = default;
};

// What the main window reaches of the network commands. libcurl and the
// two dozen libraries it loads cost the program's start time and memory, and
// only these commands need them, so the program keeps the parts over libcurl
// in a module of their own, opened on the first command
// (libscrivel_net.so, entry net::module_entry); tests and benchmarks link the
// same parts in (linked_net_module(), in the library `net`).
struct NetModule
{
    NetSession *(*make_session)();
    // "上传笔录模板", "下载笔录模板" over the FTP boxes of panel (the result
    // goes to its status text), and "更新软件".
    void (*run_command)(NetSession &session, NetCommand command, FtpPanel &panel);
};

// The name of the module's function that hands out its table:
// extern "C" const net::NetModule *scrivel_net_module().
inline constexpr char module_entry[] = "scrivel_net_module";
using ModuleEntry = const NetModule *(*)();

// The table over the parts linked into this program (the library `net`).
const NetModule &linked_net_module();

// The table of libscrivel_net.so beside the program or in its
// ../lib/scrivel/modules, opened once. Null, with the reason in why, when it
// cannot be opened.
const NetModule *open_net_module(QString *why = nullptr);

} // namespace net
