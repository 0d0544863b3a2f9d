#pragma once

#include <QByteArray>
#include <QString>

namespace net {

class HttpClient;

// "更新软件": fetches soft.ini from the maker's site, keeps it as the local
// copy, and tells the user whether [set] gengxin says a newer version exists.
void check_update(HttpClient &client);

// The local copy of the description file, in the user's cache folder.
QString update_file_copy();

// The decision alone: exactly "1" (after the INI reader's trimming).
bool new_version_available(const QString &gengxin);

} // namespace net
