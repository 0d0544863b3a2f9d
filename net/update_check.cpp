#include "net/update_check.h"

#include "net/http_client.h"
#include "net/net_log.h"
#include "net/net_messages.h"
#include "net/site_address.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform_ui/dialogs.h"

#include <QFile>

namespace net {

QString update_file_copy()
{
    return paths::cache_dir() + QStringLiteral("/soft.ini");
}

bool new_version_available(const QString &gengxin)
{
    return gengxin == u"1";
}

void check_update(HttpClient &client)
{
    const QByteArray text = client.get_page_text(site_file_url(QStringLiteral("soft.ini")));

    // When the copy cannot be written, whatever it held before is read. A
    // cache copy needs no flush to disk.
    const QString copy = update_file_copy();
    QFile file(copy);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qCDebug(lcNet) << "update description not kept:" << copy << file.errorString();
    file.close();

    const QString gengxin = profile::read_string(copy, QStringLiteral("set"), QStringLiteral("gengxin"));
    if (new_version_available(gengxin))
        dialogs::show_message(messages::update_available(site_url()), messages::update_title);
    else
        dialogs::show_message(messages::update_none, messages::update_title);
}

} // namespace net
