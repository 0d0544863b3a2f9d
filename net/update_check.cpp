#include "net/update_check.h"

#include "net/http_client.h"
#include "net/net_log.h"
#include "net/net_messages.h"
#include "net/site_address.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/safe_file.h"
#include "platform_ui/dialogs.h"

namespace net {

QString update_file_copy()
{
    return paths::cache_dir() + QStringLiteral("/soft.ini");
}

bool new_version_available(const QString &gengxin)
{
    return gengxin == u"1";
}

namespace {

// The message for an answer that does not count; "" for one that does.
QString failure_text(const Result<HttpClient::Page> &answer)
{
    if (answer && answer->status == 200)
        return QString();
    if (answer)
        return messages::update_server_error(answer->status);
    if (answer.failed_with(ErrorKind::TimedOut))
        return messages::update_no_answer;
    if (answer.failed_with(ErrorKind::TooLarge))
        return messages::update_too_large;
    return messages::update_unreachable;
}

} // namespace

void check_update(HttpClient &client)
{
    const Result<HttpClient::Page> answer = client.get(site_file_url(QStringLiteral("soft.ini")));
    if (const QString failure = failure_text(answer); !failure.isEmpty()) {
        qCDebug(lcNet) << "update check failed:"
                       << (answer ? QStringLiteral("HTTP %1").arg(answer->status) : answer.reason());
        dialogs::show_message(failure, messages::update_title);
        return;
    }

    // The text up to its first zero byte, as a page is read.
    QByteArray text = answer->body;
    if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
        text.truncate(zero);
    // Kept for whoever looks; the answer itself decides, so a copy that
    // cannot be written (a link or a 0444 file in its place) changes nothing.
    safe_file::WriteOptions cache;
    cache.sync = false;
    if (const Status kept = safe_file::write(update_file_copy(), text, cache); !kept)
        qCDebug(lcNet) << "update description not kept:" << kept.reason();

    const QString gengxin = profile::Reader::from_bytes(text).value(QStringLiteral("set"), QStringLiteral("gengxin"));
    if (new_version_available(gengxin))
        dialogs::show_message(messages::update_available(site_url()), messages::update_title);
    else
        dialogs::show_message(messages::update_none, messages::update_title);
}

} // namespace net
