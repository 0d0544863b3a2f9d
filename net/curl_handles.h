#pragma once

#include <curl/curl.h>

#include <memory>

// Owners of the libcurl objects a transfer uses, each freed the way libcurl
// asks for it.
namespace net::curl {

struct EasyCleanup
{
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct ListFree
{
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

using Easy = std::unique_ptr<CURL, EasyCleanup>;
using List = std::unique_ptr<curl_slist, ListFree>;

// A new handle, after libcurl's global set-up (done once for the process);
// empty when libcurl cannot make one.
Easy make_easy();

// Appends one line to a list ("Accept-Language: zh-cn"); false when libcurl
// runs out of memory, the list then unchanged.
bool append(List &list, const char *line);

} // namespace net::curl
