#pragma once

#include <QString>

namespace net {

class HttpClient;

// "更新软件": fetches soft.ini from the maker's site, keeps it as the local
// copy, and tells the user whether [set] gengxin says a newer version exists.
// Only a whole answer with status 200 counts and replaces the copy; any
// other outcome is reported as what it is, the copy left as it was.
void check_update(HttpClient &client);

// The local copy of the description file, in the user's cache folder.
QString update_file_copy();

// The decision alone: exactly "1" (after the INI reader's trimming).
bool new_version_available(const QString &gengxin);

} // namespace net
