/*
 * Resolves the site address, with the environment variable taking precedence, and adds a slash
 * before a file name only when the address lacks one.
 */
#include "net/site_address.h"

#include <QtGlobal>

namespace net {

QString site_url()
{
    const QString configured = qEnvironmentVariable("SCRIVEL_SITE_URL");
    // An empty variable counts as unset.
    return configured.isEmpty() ? QStringLiteral(SCRIVEL_SITE_URL_DEFAULT) : configured;
}

QString site_file_url(const QString &file)
{
    QString site = site_url();
    if (!site.endsWith(u'/'))
        site += u'/';
    return site + file;
}

} // namespace net
