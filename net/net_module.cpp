/*
 * Builds the network commands' table: a session holding one FTP exchange and one HTTP client, and
 * a dispatcher that routes each command to the matching member.
 */
#include "net/net_module.h"

#include "net/ftp_exchange.h"
#include "net/http_client.h"
#include "net/update_check.h"

namespace net {
namespace {

struct Session : NetSession
{
    FtpExchange ftp; // one FTP connection for the run
    HttpClient http;
};

NetSession *make_session()
{
    return new Session;
}

void run_command(NetSession &session, NetCommand command, FtpPanel &panel)
{
    // Every session this table hands out comes from make_session, so the downcast is sound for
    // those.
    auto &s = static_cast<Session &>(session);
    switch (command) {
    case NetCommand::FtpUpload: s.ftp.upload(panel); break;
    case NetCommand::FtpDownload: s.ftp.download(panel); break;
    case NetCommand::CheckUpdate: check_update(s.http); break;
    }
}

const NetModule table{make_session, run_command};

} // namespace

const NetModule &linked_net_module()
{
    return table;
}

} // namespace net

// The module's entry (exported from libscrivel_net.so).
extern "C" Q_DECL_EXPORT const net::NetModule *scrivel_net_module()
{
    // The loaded module hands out the same table the linked build does.
    return &net::table;
}
