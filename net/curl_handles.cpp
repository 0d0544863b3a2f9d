#include "net/curl_handles.h"

#include <mutex>

namespace net::curl {

Easy make_easy()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return Easy(curl_easy_init());
}

bool append(List &list, const char *line)
{
    curl_slist *longer = curl_slist_append(list.get(), line);
    if (!longer)
        return false;
    (void)list.release(); // now the head of the longer list
    list.reset(longer);
    return true;
}

} // namespace net::curl
